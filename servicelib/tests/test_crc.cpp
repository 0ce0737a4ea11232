// File CRC through the loaded library.

#include <string>

#include "espace_orvosv.h"
#include "orvosv_chargement.h"

using velorand::testing::writeFile;

namespace {

class Crc : public EspaceOrvosv {
 protected:
  // A 46-byte header announcing `nombre` records of `longueur` bytes.
  static std::string Entete(int longueur, const std::string& nombre) {
    std::string h = "OPPOSITION VITALE 00000000000000RE" + std::string("000") + std::to_string(longueur);
    h += nombre;
    h.resize(46, ' ');
    return h;
  }
  static std::string Avec(const std::string& donnees, uint16_t crc) {
    return donnees + static_cast<char>(crc >> 8) + static_cast<char>(crc & 0xFF);
  }
  // CRC-16/XMODEM the usual way, to check the library's augmented form against.
  static uint16_t CRC(const std::string& s) {
    uint16_t crc = 0;
    for (unsigned char c : s) {
      crc ^= static_cast<uint16_t>(c << 8);
      for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
  }
  int32_t Verif(const std::string& contenu) {
    writeFile(ws_.path("f.dat"), contenu);
    return ORVOSV(ORVOSV_VerifCRCFichier)(ws_.path("f.dat").c_str());
  }
  int32_t Calcul(const std::string& contenu) {
    writeFile(ws_.path("f.dat"), contenu);
    return ORVOSV(ORVOSV_CalculCRCFichier)(ws_.path("f.dat").c_str());
  }
};

}  // namespace

// The library's CRC on the standard check string: a header holding only
// "123456789" (the CRC runs up to its first NUL) and no record.
TEST_F(Crc, LaBibliothequeDonneLaValeurDeControleXmodem) {
  EXPECT_EQ(Calcul("123456789" + std::string(37, '\0')), 0x31C3);
  EXPECT_EQ(Verif("123456789" + std::string(37, '\0') + "\x31\xC3"), 0);
}

// Windows-style paths follow the same rule as in every other export.
TEST_F(Crc, LeCheminWindowsEstRameneDansLEspaceDeTravail) {
  writeFile(ws_.path("lots/f.dat"), "123456789" + std::string(37, '\0'));
  EXPECT_EQ(ORVOSV(ORVOSV_CalculCRCFichier)("C:\\lots\\f.dat"), 0x31C3);
}

TEST_F(Crc, VerificationDeFichiersEtEchecs) {
  const std::string vide = Entete(8, "00000000");
  ASSERT_EQ(vide.size(), 46u);
  ASSERT_EQ(vide[37], '8');
  EXPECT_EQ(Verif(Avec(vide, CRC(vide))), 0);
  EXPECT_EQ(Calcul(vide), CRC(vide));

  const std::string deux = Entete(8, "00000002") + std::string("AAAA\0BBB", 8) + "CCCCDDDD";
  const uint16_t crc = CRC(deux);
  EXPECT_EQ(Verif(Avec(deux, crc)), 0);
  EXPECT_EQ(Verif(Avec(deux, crc) + "trailing bytes"), 0);
  EXPECT_EQ(Verif(deux.substr(0, deux.size() - 1)), -1);   // one record byte short
  EXPECT_EQ(Verif(deux + static_cast<char>(crc >> 8)), -1);  // trailer cut

  std::string change = Avec(deux, crc);
  change[50] = 'Z';
  EXPECT_EQ(Verif(change), -2);
  EXPECT_EQ(Calcul(change), CRC(change.substr(0, deux.size())));

  // Low byte first only passes when both bytes are equal.
  EXPECT_EQ(Verif(deux + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8)),
            (crc & 0xFF) == (crc >> 8) ? 0 : -2);
  EXPECT_EQ(Verif("short"), -1);
  EXPECT_EQ(Calcul("short"), -1);
}

TEST_F(Crc, EnteteJusquAuPremierNulEtChampsImpairs) {
  std::string h = Entete(3, "  1");
  h[10] = '\0';
  const std::string f = h + "xyz";
  EXPECT_EQ(Calcul(f), CRC(h.substr(0, 10) + "xyz"));
  std::string sansChiffre = Entete(3, "00000005");
  sansChiffre[37] = 'X';  // no digit: records of 0 bytes
  EXPECT_EQ(Calcul(sansChiffre), CRC(sansChiffre));
}

TEST_F(Crc, FichiersManquantsOuIllisibles) {
  EXPECT_EQ(ORVOSV(ORVOSV_VerifCRCFichier)(ws_.path("absent").c_str()), -3);
  EXPECT_EQ(ORVOSV(ORVOSV_CalculCRCFichier)(ws_.path("absent").c_str()), -3);
  EXPECT_EQ(ORVOSV(ORVOSV_CalculCRCFichier)(ws_.path("etc").c_str()), -3);  // a folder
  EXPECT_EQ(ORVOSV(ORVOSV_VerifCRCFichier)(nullptr), -3);
}
