/*
 * Opens the card-reading library with dlopen, resolves its functions by name and wraps them in one
 * process-wide object. The fixture writes a small sesam.ini in a fresh workspace and initialises
 * the library on it; a test then puts card files in the reader, calls the library and takes each
 * output zone through prendre, which decodes and frees it. TearDown checks that no zone is left
 * alive.
 */
#pragma once
// Loads the stand-ins by name, as the service library does, for the tests.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "lecteur.h"
#include "sesamvitale.h"
#include "ssvdemo.h"
#include "velorand_testing.h"
#include "zone.h"

namespace sesam::test {

// The failure recorded here is not fatal and a null handle is returned, so the fixtures test the
// handle before they go on. RTLD_LOCAL keeps one library's symbols from serving another's lookups.
inline void* charger(const char* nom) {
  const std::string chemin = velorand::testing::dossierSesam() + "/" + nom;
  void* h = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) ADD_FAILURE() << dlerror();
  return h;
}

template <typename F>
F fonction(void* h, const char* nom) {
  auto f = reinterpret_cast<F>(dlsym(h, nom));
  if (!f) ADD_FAILURE() << "fonction absente : " << nom;
  return f;
}

struct Ssv {
  void* h = charger("libssvw32.so");
#define SSV_F(nom) nom##_Fn nom = fonction<nom##_Fn>(h, #nom)
  SSV_F(SSV_InitLIB2);
  SSV_F(SSV_TermLIB);
  SSV_F(SSV_LibererZoneMem);
  SSV_F(SSV_InitTrace);
  SSV_F(SSV_LireCartePS);
  SSV_F(SSV_LireDroitsVitale);
  SSV_F(SSV_LireConfig);
  SSV_F(SSV_LireDateLecteur);
  SSV_F(SSV_MajDateLecteur);
  SSV_F(SSV_ChargerAppli);
  SSV_F(SSV_FormaterFactures);
  SSV_F(SSV_FormaterLot);
  SSV_F(SSV_FormaterFichier);
  SSV_F(SSV_TraduireARL);
  SSV_F(SSV_SecuriserFacture);
  SSV_F(SSV_TraduireFSE);
#undef SSV_F
  SSVDEMO_ZonesVivantes_Fn zonesVivantes = fonction<SSVDEMO_ZonesVivantes_Fn>(h, "SSVDEMO_ZonesVivantes");

  // Takes an output zone: its groups, the zone handed back to the library.
  std::vector<Groupe> prendre(void* zone, size_t taille) {
    std::vector<Groupe> groupes;
    if (zone) {
      EXPECT_TRUE(decoderZone(zone, taille, groupes));
      EXPECT_EQ(SSV_LibererZoneMem(zone), 0);
    }
    return groupes;
  }
};

inline Ssv& ssv() {
  static Ssv instance;
  return instance;
}

inline std::string carte(const std::string& nom) {
  return velorand::testing::dossierSource() + "/data/sesam/cartes/" + nom + ".carte";
}

// The fatal assertion leaves only this function: the calling test goes on to its next line even
// when the card was not put in.
inline void inserer(const std::string& ressource, const std::string& nom) {
  std::string erreur;
  ASSERT_TRUE(lecteur::inserer(ressource, carte(nom), erreur)) << erreur;
}

inline std::vector<std::uint16_t> types(const std::vector<Groupe>& groupes) {
  std::vector<std::uint16_t> t;
  for (const auto& g : groupes) t.push_back(g.type);
  return t;
}

// A fresh workspace with the library initialised on its sesam.ini.
class AvecLecteur : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ssv().h, nullptr);
    sesamIni_ = ws_.path("etc/sesam.ini");
    velorand::testing::writeFile(sesamIni_, "[testssv]\n");
    ASSERT_EQ(ssv().SSV_InitLIB2(sesamIni_.c_str()), 0);
  }
  // The library is not terminated here, so when several tests share a process SSV_InitLIB2 has to
  // return 0 again on a library already started.
  void TearDown() override { EXPECT_EQ(ssv().zonesVivantes(), 0); }

  std::string journal() const { return velorand::testing::readFile(ws_.path("log/ssvw32-demo.log")); }

  velorand::testing::TempWorkspace ws_;
  std::string sesamIni_;
};

}  // namespace sesam::test
