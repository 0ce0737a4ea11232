// The current-group exports through the loaded library.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "espace_orvosv.h"
#include "velorand/ini.h"
#include "orvosv_chargement.h"

namespace {

using Databloc = EspaceOrvosv;

const std::string Exemple105("\x00\x69\x08\x02\x30\x31\x00\x03\x41\x42\x43", 11);

// Calls ORVOSV_DATABLOC_RecupererBufferSSV until one traces into `journal`
// (or does not) as `trace` says: the library takes a change of its settings
// file made by another program once its watch of the folder told it. Bounded.
// The journal's size after that call.
size_t AttendreReglage(const std::string& journal, bool trace) {
  char buffer[64];
  const auto taille = [&] {
    std::error_code e;
    const auto n = std::filesystem::file_size(journal, e);
    return e ? size_t{0} : static_cast<size_t>(n);
  };
  for (int i = 0; i < 20000; ++i) {
    const size_t avant = taille();
    EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 64), 11);
    if ((taille() > avant) == trace) return taille();
    usleep(1000);
  }
  ADD_FAILURE() << "the library never took the change of its settings";
  return taille();
}

void Creer105() {
  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_Creer)(105), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_AjouterChamp)("01"), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_AjouterChamp)(""), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_AjouterChamp)("ABC"), 0);
}

}  // namespace

TEST_F(Databloc, UnGroupeConstruitSortSousLesDeuxFormes) {
  Creer105();
  char buffer[128];
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 11), 11);
  EXPECT_EQ(std::string(buffer, 11), Exemple105);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 10), -2);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 0), -1);

  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 27), 27);
  EXPECT_EQ(std::string(buffer, 28), std::string("000105<#F>01<#F><#F>ABC<#F>\0", 28));
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 26), -2);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 5), -2);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 0), -1);
}

TEST_F(Databloc, LesOctetsChargesDonnentLeMemeTexte) {
  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_ChargerBufferSSV)(Exemple105.data()), 0);
  char buffer[101];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 100), 27);
  EXPECT_EQ(std::string(buffer, 29), std::string("000105<#F>01<#F><#F>ABC<#F>\0Z", 29));
}

TEST_F(Databloc, TypesOctetsNulsEtGroupesVides) {
  char buffer[64];
  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_Creer)(70000), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 64), 3);
  EXPECT_EQ(std::string(buffer, 3), std::string("\x11\x70\x00", 3));  // 4464
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 64), 10);
  EXPECT_STREQ(buffer, "004464<#F>");

  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_AjouterChampBinaire)("a\0b", 3), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 64), 17);
  EXPECT_EQ(std::string(buffer, 17), std::string("004464<#F>a\0b<#F>", 17));
}

// Calls the library leaves to its caller's care fail with a code, never a crash.
TEST_F(Databloc, UnMauvaisUsageDonneDesCodesPasDesPlantages) {
  const std::string groupeCoupe("\x00\x0C\x02\x05\x41\x42", 6);  // an area of 2 whose field announces 5
  ASSERT_EQ(ORVOSV(ORVOSV_DATABLOC_Creer)(12), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_AjouterChampBinaire)("x", -1), -1);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_AjouterChamp)(nullptr), -7);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_ChargerBufferSSV)(nullptr), -7);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_ChargerBufferSSV)(groupeCoupe.data()), -7);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_ChargerBufferSSV)("\x00\x0C\x85"), -7);
  char buffer[16];
  // The group before the refused loads is still there.
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferVB)(buffer, 16), 10);
  EXPECT_STREQ(buffer, "000012<#F>");
}

// The trace setting is read at every call: a change made by another program
// is taken from the first call after the library's watch of the folder told
// it, whether the file is written in place, replaced, removed or made again.
TEST_F(Databloc, LeReglageDeTraceChangeEstPrisDesQueLaSurveillanceLeSignale) {
  char buffer[64];
  const std::string journal = ws_.path("log/ORVOsv32.log");
  const auto trace = [&] {
    EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 64), 11);
    return Journal().size();
  };
  Creer105();
  Options("AffichageBlocsSSV=0\nFichierSeul=1\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(trace(), 0u);
  Options("AffichageBlocsSSV=1\nFichierSeul=1\n");  // in place
  const size_t une = AttendreReglage(journal, true);
  EXPECT_GT(une, 0u);
  EXPECT_NE(Journal().find("ORVOSV_DATABLOC_RecupererBufferSSV"), std::string::npos);
  EXPECT_EQ(trace(), 2 * une);
  ASSERT_TRUE(velorand::ini::writeString(ws_.path("etc/orvosv32.ini"), "Options", "AffichageBlocsSSV", "0"));
  const size_t sans = AttendreReglage(journal, false);  // replaced by a new file
  EXPECT_EQ(trace(), sans);
  std::filesystem::remove(ws_.path("etc/orvosv32.ini"));
  EXPECT_EQ(trace(), sans);
  Options("AffichageBlocsSSV=1\nFichierSeul=1\n");  // made again
  EXPECT_EQ(AttendreReglage(journal, true), sans + une);
  EXPECT_EQ(trace(), sans + 2 * une);
}

// The settings file follows the workspace of each call: another workspace
// placed between two calls gives its own setting.
TEST_F(Databloc, LeReglageDeTraceSuitLEspaceDeTravailDeLAppel) {
  char buffer[64];
  Creer105();
  Options("AffichageBlocsSSV=1\nFichierSeul=1\n");
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 64), 11);
  const size_t une = Journal().size();
  ASSERT_GT(une, 0u);
  {
    velorand::testing::TempWorkspace autre;
    velorand::testing::writeFile(autre.path("etc/orvosv32.ini"), "[Options]\nAffichageBlocsSSV=0\n");
    EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 64), 11);
    EXPECT_FALSE(std::filesystem::exists(autre.path("log/ORVOsv32.log")));
    velorand::testing::writeFile(autre.path("etc/orvosv32.ini"), "[Options]\nAffichageBlocsSSV=1\nFichierSeul=1\n");
    AttendreReglage(autre.path("log/ORVOsv32.log"), true);
    EXPECT_TRUE(std::filesystem::exists(autre.path("log/ORVOsv32.log")));
  }
  EXPECT_EQ(Journal().size(), une);
  EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 64), 11);
  EXPECT_EQ(Journal().size(), 2 * une);
}

// Without VELORAND_WORKSPACE the next variable places the workspace, and its
// change between two calls is followed too; a later one never counts while an
// earlier one is set.
TEST_F(Databloc, LeReglageDeTraceSuitLaVariableQuiPlaceLEspaceDeTravail) {
  char buffer[64];
  Creer105();
  Options("AffichageBlocsSSV=1\nFichierSeul=1\n");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string xdgAvant = xdg ? xdg : "";
  const bool xdgPresent = xdg != nullptr;
  const auto tracer = [&] { EXPECT_EQ(ORVOSV(ORVOSV_DATABLOC_RecupererBufferSSV)(buffer, 64), 11); };
  tracer();
  const size_t une = Journal().size();
  ASSERT_GT(une, 0u);
  {
    velorand::testing::TempWorkspace autre;  // restores VELORAND_WORKSPACE when it goes
    const std::string ini = autre.path("velorand/etc/orvosv32.ini");
    const std::string journal = autre.path("velorand/log/ORVOsv32.log");
    velorand::testing::writeFile(ini, "[Options]\nAffichageBlocsSSV=1\nFichierSeul=1\n");
    std::filesystem::create_directories(autre.path("velorand/log"));
    setenv("XDG_DATA_HOME", autre.root().c_str(), 1);
    setenv("VELORAND_WORKSPACE", ws_.root().c_str(), 1);
    tracer();  // VELORAND_WORKSPACE comes first
    EXPECT_EQ(Journal().size(), 2 * une);
    EXPECT_FALSE(std::filesystem::exists(journal));
    unsetenv("VELORAND_WORKSPACE");
    tracer();
    EXPECT_TRUE(std::filesystem::exists(journal));
    velorand::testing::writeFile(ini, "[Options]\nAffichageBlocsSSV=0\n");
    AttendreReglage(journal, false);
    std::filesystem::remove(journal);
    tracer();
    EXPECT_FALSE(std::filesystem::exists(journal));
    setenv("VELORAND_WORKSPACE", ws_.root().c_str(), 1);
    tracer();
    EXPECT_EQ(Journal().size(), 3 * une);
  }
  if (xdgPresent)
    setenv("XDG_DATA_HOME", xdgAvant.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// A failed allocation inside an export comes back as a code; it never ends
// the host program. Shown in a child process whose address space is capped
// just above what it already uses.
TEST(DatablocMemoire, UneAllocationEchoueeDonneUnCodePasUnArret) {
  auto creer = ORVOSV(ORVOSV_DATABLOC_Creer);
  auto ajouter = ORVOSV(ORVOSV_DATABLOC_AjouterChampBinaire);
  ASSERT_TRUE(creer && ajouter);
  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    constexpr std::size_t taille = std::size_t{1} << 30;
    char* source = static_cast<char*>(std::malloc(taille));  // reserved, never touched
    if (!source || creer(1) != 0) _exit(2);
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t plafond = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
    const rlimit limite{plafond, plafond};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limite) != 0) _exit(3);
    _exit(ajouter(source, static_cast<int32_t>(taille)) == ORVOSV_ERR_INTERNE ? 0 : 4);
  }
  int statut = 0;
  ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
  ASSERT_TRUE(WIFEXITED(statut)) << "the child was ended by signal " << WTERMSIG(statut);
  EXPECT_EQ(WEXITSTATUS(statut), 0);
}
