/*
 * Checks the reading of patient rights, which needs two cards: the practitioner's in one slot and
 * the Vitale card in the other. A call can return a warning together with its groups or a failure
 * without any, and the tests hold that line case by case. Other tests change sesam.ini or delete
 * the journal between calls, to show what the library takes up again each time. One test leaves
 * the library aside and recomputes the check digits in the demo card files.
 */
#include <filesystem>

#include "velorand_dossiers.h"
#include "ssv_test.h"

namespace sesam::test {
namespace {

class LectureVitale : public AvecLecteur {
 protected:
  unsigned short lire(std::vector<Groupe>& groupes, const char* pin = "1234", const char* ps = "CPS",
                      const char* date = "20260415") {
    void* zone = nullptr;
    size_t taille = 0;
    const unsigned short code = ssv().SSV_LireDroitsVitale(ps, "Log_SV", pin, date, &zone, &taille);
    groupes = ssv().prendre(zone, taille);
    return code;
  }
};

TEST_F(LectureVitale, LeFormatLePlusRecentDonneDesGroupesParBeneficiaire) {
  inserer("CPS", "cps-medecin");
  inserer("Log_SV", "vitale-mutuelle");
  std::vector<Groupe> g;
  ASSERT_EQ(lire(g), 0);
  // Group 101 comes once, then each 104 opens a beneficiary: the first has seven groups, from 104
  // to 109 with 106 twice, and the second has three. With 101 that makes the 11 groups counted in
  // other tests.
  EXPECT_EQ(types(g), (std::vector<std::uint16_t>{101, 104, 105, 106, 106, 107, 108, 109, 104, 105, 106}));
  ASSERT_EQ(g[0].champs.size(), 14u);
  EXPECT_EQ(g[0].champ(9) + g[0].champ(10) + g[0].champ(11), "019999999");  // demonstration card
  ASSERT_EQ(g[1].champs.size(), 18u);
  EXPECT_EQ(g[1].champ(13), "00");
  EXPECT_EQ(g[3].champ(2), "4");      // ALD period
  EXPECT_EQ(g[4].champ(3), "0103");   // maternity period
  EXPECT_EQ(g[8].champ(13), "06");
  EXPECT_NE(journal().find("date=\"20260415\""), std::string::npos);
}

TEST_F(LectureVitale, LesAnciensFormatsViennentCommeLaCarteLesContient) {
  inserer("CPS", "cps-medecin");
  std::vector<Groupe> g;
  inserer("Log_SV", "vitale-disposition1");
  ASSERT_EQ(lire(g), 0);
  ASSERT_EQ(types(g), (std::vector<std::uint16_t>{40, 41}));
  EXPECT_EQ(g[1].champ(9), "1");
  // The slot is still occupied: putting in a card takes the place of the one there, without a
  // removal first.
  inserer("Log_SV", "vitale-disposition0");
  ASSERT_EQ(lire(g), 0);
  ASSERT_EQ(types(g), (std::vector<std::uint16_t>{4, 5}));
  EXPECT_EQ(g[1].champs.size(), 13u);
}

TEST_F(LectureVitale, LesAvertissementsDonnentQuandMemeLesGroupes) {
  inserer("Log_SV", "vitale-exoneration-f017");
  inserer("CPS", "cps-medecin");
  std::vector<Groupe> g;
  // A code other than 0 does not mean an empty zone here, so a caller has to read the groups
  // before it judges the code.
  EXPECT_EQ(lire(g), 0xF017);
  EXPECT_EQ(types(g), (std::vector<std::uint16_t>{101, 104}));

  inserer("Log_SV", "vitale-mutuelle");
  EXPECT_EQ(lire(g, "9999"), 0xF003) << "wrong PIN: the rights are read all the same";
  EXPECT_EQ(g.size(), 11u);
  lecteur::retirer("CPS");
  // With no practitioner's card the code changes again, but the 11 groups of the Vitale card are
  // still returned.
  EXPECT_EQ(lire(g), 0xF001) << "no CPS";
  EXPECT_EQ(g.size(), 11u);
}

TEST_F(LectureVitale, LesEchecsNeDonnentAucunGroupe) {
  inserer("CPS", "cps-medecin");
  std::vector<Groupe> g;
  EXPECT_EQ(lire(g), 0xF011);  // no Vitale card
  inserer("Log_SV", "vitale-retiree");
  EXPECT_EQ(lire(g), 0xF015);
  EXPECT_TRUE(g.empty());
  inserer("Log_SV", "vitale-famille");
  // The date has only 7 digits. The card in the slot is a readable one, so the refusal comes from
  // the argument.
  EXPECT_EQ(lire(g, "1234", "CPS", "2026041"), 0xF802);  // the date is 8 digits
  EXPECT_TRUE(g.empty());
  // The fault is put in the practitioner's slot, where a missing card still let the rights
  // through; a reader that does not answer stops the whole reading.
  inserer("CPS", "lecteur-absent");
  EXPECT_EQ(lire(g), 0x0400);
  EXPECT_TRUE(g.empty());
}

TEST_F(LectureVitale, LeModeCarteDeTestLitLeFichierDeDonneesNomme) {
  inserer("CPS", "cps-medecin");
  inserer("Log_SV", "vitale-test");
  std::filesystem::create_directories(ws_.path("cartes"));
  std::filesystem::copy_file(carte("vitale-test-donnees"), ws_.path("cartes/vitale-test-donnees.carte"));
  std::vector<Groupe> g;
  // With number 0 the four groups come from the card itself. With number 1 the named file supplies
  // five, and the extra 104 shows which source was read. The ini file is rewritten after
  // initialisation, so the setting has to be read at the call.
  velorand::testing::writeFile(sesamIni_, "[testssv]\nnumerofichiervitale=0\nnomfichiervitale1=\n");
  ASSERT_EQ(lire(g), 0);
  EXPECT_EQ(types(g), (std::vector<std::uint16_t>{101, 104, 105, 106}));
  velorand::testing::writeFile(sesamIni_,
                               "[testssv]\nnumerofichiervitale=1\nnomfichiervitale1=cartes\\vitale-test-donnees.carte\n");
  ASSERT_EQ(lire(g), 0);
  EXPECT_EQ(types(g), (std::vector<std::uint16_t>{101, 104, 105, 106, 104}));
  velorand::testing::writeFile(sesamIni_, "[testssv]\nnumerofichiervitale=1\nnomfichiervitale1=absent.carte\n");
  // The named file does not exist: the call fails and does not fall back on the card's own groups.
  EXPECT_EQ(lire(g), 0xF0FF);
}

// Every demo card parses, says it is invented, and carries valid keys.
TEST(CartesDemo, AnalyseEtReporteLesClesValides) {
  // Luhn key of a number given without its key, so doubling starts at the rightmost digit. For
  // 99100001 the doubled digits give 2, 0, 0 and 9 (18 less 9), the others 0, 0, 1 and 9. The sum
  // is 21, so the key is 9. The last modulo turns a 10 into 0.
  auto luhn = [](const std::string& chiffres) {
    int s = 0;
    for (std::size_t i = 0; i < chiffres.size(); ++i) {
      int v = chiffres[chiffres.size() - 1 - i] - '0';
      if (i % 2 == 0 && (v *= 2) > 9) v -= 9;
      s += v;
    }
    return std::to_string((10 - s % 10) % 10);
  };
  // The key is 97 less the remainder by 97, on two digits: a remainder of 90 gives 07 and a
  // remainder of 0 gives 97. std::stoll throws when the text does not start with a number.
  auto cleNir = [](const std::string& nir) {
    const long long reste = std::stoll(nir) % 97;
    char t[4];
    std::snprintf(t, sizeof t, "%02lld", 97 - reste);
    return std::string(t);
  };
  int cartes = 0;
  for (const auto& e : std::filesystem::directory_iterator(velorand::testing::dossierSource() + "/data/sesam/cartes")) {
    SCOPED_TRACE(e.path().string());
    const std::string texte = velorand::testing::readFile(e.path().string());
    EXPECT_TRUE(texte.find("DEMONSTRATION") != std::string::npos || texte.find("DE TEST") != std::string::npos);
    Carte c;
    std::string erreur;
    ASSERT_TRUE(chargerCarte(e.path().string(), c, erreur)) << erreur;
    ++cartes;
    for (const auto& g : c.groupes) {
      switch (g.type) {
        // This number carries its key inside the same field, as the eleventh character after ten
        // digits. In the other cases the key is a field of its own, right after the number.
        case 1: EXPECT_EQ(luhn(g.champ(2).substr(0, 10)), g.champ(2).substr(10, 1)) << "RPPS"; break;
        case 2: EXPECT_EQ(luhn(g.champ(8)), g.champ(9)) << "billing number"; break;
        case 101: EXPECT_EQ(cleNir(g.champ(7)), g.champ(8)); break;
        case 104: EXPECT_EQ(cleNir(g.champ(8)), g.champ(9)); break;
        case 40: EXPECT_EQ(cleNir(g.champ(3)), g.champ(4)); break;
        case 4: EXPECT_EQ(cleNir(g.champ(1)), g.champ(2)); break;
        default: break;
      }
    }
  }
  // Without a minimum count, an empty folder would let the loop pass with nothing checked.
  EXPECT_GE(cartes, 12);
}

// The journal stays open between calls: one removed meanwhile is made
// again, with the next call's line and nothing of the earlier ones.
TEST_F(LectureVitale, UnJournalEffaceEntreDeuxAppelsEstRefait) {
  inserer("CPS", "cps-medecin");
  inserer("Log_SV", "vitale-mutuelle");
  std::vector<Groupe> g;
  ASSERT_EQ(lire(g, "1234", "CPS", "20260415"), 0);
  ASSERT_NE(journal().find("date=\"20260415\""), std::string::npos);
  // The removal must return true, which proves that the journal was there and that the next line
  // written needs a new file.
  ASSERT_TRUE(std::filesystem::remove(ws_.path("log/ssvw32-demo.log")));
  // Another date than in the first call, so the two journal lines can be told apart.
  ASSERT_EQ(lire(g, "1234", "CPS", "20260416"), 0);
  EXPECT_NE(journal().find("date=\"20260416\""), std::string::npos);
  EXPECT_EQ(journal().find("date=\"20260415\""), std::string::npos);
}

}  // namespace
}  // namespace sesam::test
