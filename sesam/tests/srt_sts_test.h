/*
 * Opens two shared libraries, resolves their entry points by symbol name and gives tests a fixture
 * that starts both on one sesam.ini. The library objects are function-local statics, so each
 * library is opened once per process and keeps its state from one test to the next unless TearDown
 * ends it. The fixture's helpers encode groups into a zone, call a library and pass the returned
 * zone to prendre, which decodes it and frees it.
 */
#pragma once
// Loads the SRT and STS stand-ins by name, as the service library does, for the tests.

#include "ssv_test.h"

namespace sesam::test {

// Members are initialised in declaration order, so h has to stay first: every lookup below it
// reads the handle.
struct Srt {
  void* h = charger("libsrtw32.so");
// SRT_F(SRT_TermLIB) declares a member SRT_TermLIB of type SRT_TermLIB_Fn and looks up the symbol
// spelled the same way.
#define SRT_F(nom) nom##_Fn nom = fonction<nom##_Fn>(h, #nom)
  SRT_F(SRT_InitLIB2);
  SRT_F(SRT_TermLIB);
  SRT_F(SRT_LibererZoneMem);
  SRT_F(SRT_LireVersion);
  SRT_F(SRT_SauvegarderReferentiel);
  SRT_F(SRT_RechercherParMotCle);
  SRT_F(SRT_RechercherParFiltre);
  SRT_F(SRT_ConsulterDonnee);
  SRT_F(SRT_ModifierDonnee);
  SRT_F(SRT_ControleComplet);
#undef SRT_F
  int (*zonesVivantes)() = fonction<int (*)()>(h, "SRTDEMO_ZonesVivantes");
};

struct Sts {
  void* h = charger("libstsw32.so");
#define STS_F(nom) nom##_Fn nom = fonction<nom##_Fn>(h, #nom)
  STS_F(STS_InitLIB2);
  STS_F(STS_TermLIB);
  STS_F(STS_LibererZoneMem);
  STS_F(STS_Tarification);
#undef STS_F
  int (*zonesVivantes)() = fonction<int (*)()>(h, "STSDEMO_ZonesVivantes");
};

inline Srt& srt() {
  static Srt instance;
  return instance;
}

inline Sts& sts() {
  static Sts instance;
  return instance;
}

// Takes an output zone: its groups, the zone handed back to the library that made it.
template <typename Liberer>
std::vector<Groupe> prendre(Liberer liberer, void* zone, size_t taille) {
  std::vector<Groupe> groupes;
  // A null zone gives an empty list and frees nothing, so the result of a refused call can pass
  // through here too.
  if (zone) {
    EXPECT_TRUE(decoderZone(zone, taille, groupes));
    EXPECT_EQ(liberer(zone), 0);
  }
  return groupes;
}

// A fresh workspace, both libraries initialised on its sesam.ini; at the end
// both are terminated and every output zone has been given back.
class AvecSrtSts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(srt().h, nullptr);
    ASSERT_NE(sts().h, nullptr);
    sesamIni_ = ws_.path("etc/sesam.ini");
    velorand::testing::writeFile(sesamIni_, "[SRT]\nconvention=1\n");
    ASSERT_EQ(srt().SRT_InitLIB2(sesamIni_.c_str()), 0);
    ASSERT_EQ(sts().STS_InitLIB2(sesamIni_.c_str()), 0);
  }
  void TearDown() override {
    srt().SRT_TermLIB();
    sts().STS_TermLIB();
    // Counted after both libraries have ended, so a zone that a test received and did not give
    // back fails that test.
    EXPECT_EQ(srt().zonesVivantes(), 0);
    EXPECT_EQ(sts().zonesVivantes(), 0);
  }

  unsigned short consulter(const char* table, const char* date, const std::vector<Groupe>& entree,
                           std::vector<Groupe>& sortie) {
    const std::string z = encoderZone(entree);
    void* zone = nullptr;
    size_t taille = 0;
    // An empty encoding goes in as a null pointer with size 0, which is how a test asks for a call
    // without any groups.
    const unsigned short code =
        srt().SRT_ConsulterDonnee(table, date, z.empty() ? nullptr : z.data(), z.size(), &zone, &taille);
    sortie = prendre(srt().SRT_LibererZoneMem, zone, taille);
    return code;
  }

  unsigned short controler(const std::vector<Groupe>& entree, std::vector<Groupe>& sortie) {
    const std::string z = encoderZone(entree);
    void* zone = nullptr;
    size_t taille = 0;
    const unsigned short code = srt().SRT_ControleComplet(z.data(), z.size(), &zone, &taille);
    sortie = prendre(srt().SRT_LibererZoneMem, zone, taille);
    return code;
  }

  unsigned short tarifer(const std::vector<Groupe>& entree, std::vector<Groupe>& sortie) {
    const std::string z = encoderZone(entree);
    void* zone = nullptr;
    size_t taille = 0;
    const unsigned short code =
        sts().STS_Tarification('P', z.empty() ? nullptr : z.data(), z.size(), &zone, &taille);
    sortie = prendre(sts().STS_LibererZoneMem, zone, taille);
    return code;
  }

  velorand::testing::TempWorkspace ws_;
  std::string sesamIni_;
};

}  // namespace sesam::test
