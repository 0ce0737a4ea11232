#pragma once
// Helpers of the SRT, STS and TLA tests: group texts, the stand-ins' zone counters.

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "sesam_orvosv.h"

namespace orvosv_test {

// The BufferVB text of a group.
inline std::string Texte(int type, const std::vector<std::string>& champs) {
  // Six digits and the terminator fit. Type 12 with fields "A" and "B" gives
  // "000012<#F>A<#F>B<#F>"; Champs relies on this layout when it skips the first 10 characters.
  char t[8];
  std::snprintf(t, sizeof t, "%06d", type);
  std::string s = t;
  for (const auto& c : champs) s += "<#F>" + c;
  return s + "<#F>";
}

inline int ZonesVivantesDe(const char* bibliotheque, const char* fonction) {
  // If the library is already loaded, dlopen returns that same instance, so its live counter is
  // read; the dlclose below drops only this extra reference.
  void* h = dlopen((velorand::testing::dossierSesam() + "/" + bibliotheque).c_str(), RTLD_NOW | RTLD_LOCAL);
  auto f = h ? reinterpret_cast<int (*)()>(dlsym(h, fonction)) : nullptr;
  if (!f) {
    ADD_FAILURE() << fonction << " missing";
    return -1;
  }
  const int n = f();
  dlclose(h);
  return n;
}

}  // namespace orvosv_test

// The stand-ins initialised for this workspace; every zone given back at the end.
class AvecServicesSesam : public AvecSesam {
 protected:
  void SetUp() override {
    AvecSesam::SetUp();
    // The library stays loaded between tests of one process, so an earlier initialisation is ended
    // first. The results are ignored, as there may be nothing to end.
    ORVOSV(ORVOSV_SRT_TermLIB)();
    ORVOSV(ORVOSV_STS_TermLIB)();
    ASSERT_EQ(ORVOSV(ORVOSV_SRT_InitLIB)(0), 0);
    ASSERT_EQ(ORVOSV(ORVOSV_STS_InitLIB)(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(orvosv_test::ZonesVivantesDe("libsrtw32.so", "SRTDEMO_ZonesVivantes"), 0);
    EXPECT_EQ(orvosv_test::ZonesVivantesDe("libstsw32.so", "STSDEMO_ZonesVivantes"), 0);
    AvecSesam::TearDown();
  }
  // Starts the SRT zone with `groupes` and asks `table` at `date`.
  int32_t Consulter(const std::string& table, const std::string& date, const std::vector<std::string>& groupes) {
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function returning int32_t.
    EXPECT_EQ(ORVOSV(ORVOSV_SRT_CommencerZoneEntree)(), 0);
    for (const auto& g : groupes)
      EXPECT_EQ(ORVOSV(ORVOSV_SRT_CompleterZoneEntree)(g.c_str(), static_cast<int32_t>(g.size())), 0);
    return ORVOSV(ORVOSV_SRT_ConsulterDonnee)(table.c_str(), date.c_str());
  }
  void Zone(const char* famille, const std::vector<std::string>& groupes) {
    const std::string commencer = std::string("ORVOSV_") + famille + "_CommencerZoneEntree";
    const std::string completer = std::string("ORVOSV_") + famille + "_CompleterZoneEntree";
    // The name is built at run time, so the ORVOSV macro cannot supply the type; these casts must
    // be kept in step with the declarations by hand.
    auto c = reinterpret_cast<int32_t (*)()>(orvosv_test::Symbole(commencer.c_str()));
    auto a = reinterpret_cast<int32_t (*)(const char*, int32_t)>(orvosv_test::Symbole(completer.c_str()));
    ASSERT_EQ(c(), 0);
    for (const auto& g : groupes) ASSERT_EQ(a(g.c_str(), static_cast<int32_t>(g.size())), 0);
  }
  std::string JournalDe(const char* nom) const { return velorand::testing::readFile(ws_.path(std::string("log/") + nom)); }
};
