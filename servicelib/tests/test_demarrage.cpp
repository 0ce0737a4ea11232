// The library's start and end, seen from the SSV stand-in's journal: each
// case loads the library in a child process of its own and lets it end, so
// that the load is the first one and the end is the process's.

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "velorand_dossiers.h"
#include "espace_orvosv.h"
#include "velorand_processus_neuf.h"

namespace {

class Demarrage : public EspaceOrvosv {
 protected:
  // Loads the library in a child, optionally reads the version through it, then
  // the child ends normally. True when the load succeeded and the child ended well.
  static bool ChargerPuisTerminer() {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      void* h = dlopen((velorand::testing::dossierLib() + "/liborvosv32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
      auto version = h ? reinterpret_cast<int32_t (*)()>(dlsym(h, "ORVOSV_VersionNumber")) : nullptr;
      std::exit(version && version() == 33350 ? 0 : 1);
    }
    int statut = 0;
    return waitpid(pid, &statut, 0) == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
  }
  std::string JournalSsv() const { return velorand::testing::readFile(ws_.path("log/ssvw32-demo.log")); }
  static size_t Position(const std::string& texte, const std::string& motif) {
    const size_t p = texte.find(motif);
    EXPECT_NE(p, std::string::npos) << motif << "\n" << texte;
    return p;
  }
};

}  // namespace

TEST_F(Demarrage, LeChargementInitialiseEtLanceLesTracesPuisLaFinTermine) {
  // The child loads the library afresh only if this process has not loaded it yet.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                               "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=c:\\windows\\sesam.ini\n"
                               "[Trace]\nTrace=1\nNiveau=3\n[TraceSRT]\nTrace=1\n");
  ASSERT_TRUE(ChargerPuisTerminer());
  const std::string journal = JournalSsv();
  const size_t init = Position(journal, "SSV_InitLIB2 sesam.ini=\"" + ws_.path("etc/sesam.ini") + "\" -> 0x0000");
  const size_t trace =
      Position(journal, "SSV_InitTrace fichier=\"" + ws_.path("log/api_ssv.log") + "\" mode=\"ab\" module=0 niveau=3 -> 0x0000");
  const size_t fin = Position(journal, "SSV_TermLIB -> 0x0000");
  EXPECT_LT(init, trace);
  EXPECT_LT(trace, fin);
  // The SSV trace started (the SRT library is not there): one warning.
  EXPECT_NE(Boites().find("ATTENTION : un mode trace des API SESAM-Vitale a \xE9t\xE9 activ\xE9"), std::string::npos);
  EXPECT_EQ(Boites().find("Trace STS"), std::string::npos);
}

TEST_F(Demarrage, ChargementSansTracesNeMontreRien) {
  // The child loads the library afresh only if this process has not loaded it yet.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\n");
  ASSERT_TRUE(ChargerPuisTerminer());
  const std::string journal = JournalSsv();
  EXPECT_LT(Position(journal, "SSV_InitLIB2"), Position(journal, "SSV_TermLIB -> 0x0000"));
  EXPECT_EQ(journal.find("SSV_InitTrace"), std::string::npos);
  EXPECT_EQ(Boites(), "");
}

TEST_F(Demarrage, LeChargementReussitSansAucuneBibliothequeSesamVitale) {
  std::filesystem::create_directories(ws_.path("vide"));
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                               "[Options]\nrepdll=" + ws_.path("vide") + "\nAffichageMessages=0\n[Trace]\nTrace=1\n");
  EXPECT_TRUE(ChargerPuisTerminer());
  EXPECT_EQ(Boites(), "");
}
