#pragma once
// Test fixture for the exports that reach the SESAM-Vitale stand-ins: a fresh
// workspace whose orvosv32.ini points repdll at the stand-ins, the SSV library
// initialised for it, the reader driven by the reader tool, and a check that
// every output zone was handed back to the SSV library.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "velorand_dossiers.h"
#include "espace_orvosv.h"
#include "orvosv_chargement.h"
#include "velorand_lancer.h"

namespace orvosv_test {

// Runs the reader tool with `arguments` (no shell); its exit status.
inline int LecteurDemo(std::vector<std::string> arguments) {
  return velorand::testing::lecteurDemo(std::move(arguments));
}

// Output zones of the SSV stand-in not yet given back (the stand-in's own counter).
inline int ZonesVivantes() {
  static void* h = dlopen((velorand::testing::dossierSesam() + "/libssvw32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  auto f = h ? reinterpret_cast<int (*)()>(dlsym(h, "SSVDEMO_ZonesVivantes")) : nullptr;
  if (!f) {
    ADD_FAILURE() << "SSVDEMO_ZonesVivantes missing";
    return -1;
  }
  return f();
}

// Every output group of the last operation, as (type, BufferVB text).
inline std::vector<std::pair<int32_t, std::string>> Sortie() {
  std::vector<std::pair<int32_t, std::string>> groupes;
  std::vector<char> buffer(100001);
  for (int32_t i = 0; i < 1000; ++i) {
    std::fill(buffer.begin(), buffer.end(), '\0');
    const int32_t type = ORVOSV(ORVOSV_RecupStruct)(i, buffer.data(), 100000);
    if (type < 0) break;
    std::string texte(buffer.data(), 100000);
    // The text is the type, fields and the closing marker: cut after the last "<#F>".
    texte.resize(texte.rfind("<#F>") + 4);
    groupes.emplace_back(type, texte);
  }
  return groupes;
}

inline std::vector<int32_t> Types(const std::vector<std::pair<int32_t, std::string>>& groupes) {
  std::vector<int32_t> t;
  for (const auto& g : groupes) t.push_back(g.first);
  return t;
}

// Fields of a BufferVB text.
inline std::vector<std::string> Champs(const std::string& texte) {
  std::vector<std::string> champs;
  size_t p = 10;
  for (size_t q; (q = texte.find("<#F>", p)) != std::string::npos; p = q + 4) champs.push_back(texte.substr(p, q - p));
  return champs;
}

}  // namespace orvosv_test

class AvecSesam : public EspaceOrvosv {
 protected:
  void SetUp() override {
    EspaceOrvosv::SetUp();
    Options("");
    // The library may have been loaded under another workspace: initialise the
    // SSV library again for this one.
    ASSERT_EQ(ORVOSV(ORVOSV_InitLIB)(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(orvosv_test::ZonesVivantes(), 0);
    EspaceOrvosv::TearDown();
  }
  // [Options] with repdll at the stand-ins, plus `lignes`.
  void Options(const std::string& lignes) {
    EspaceOrvosv::Options("repdll=" + velorand::testing::dossierSesam() + "\nSesamini=" + ws_.path("etc/sesam.ini") + "\n" + lignes);
  }
  void Inserer(const std::string& role, const std::string& carte) {
    ASSERT_EQ(orvosv_test::LecteurDemo({"insert", role, carte}), 0) << carte;
  }
  void Retirer() { ASSERT_EQ(orvosv_test::LecteurDemo({"remove"}), 0); }
  std::string JournalSsv() const { return velorand::testing::readFile(ws_.path("log/ssvw32-demo.log")); }
};
