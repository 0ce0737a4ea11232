// A setting followed through its file's stat, asked at every call.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "velorand/ini.h"
#include "velorand_testing.h"

using namespace velorand;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

namespace {

struct ChangementSuivi {
  const char* nom;
  // Changes the file made with Cle=1: its value becomes 2, or it goes (the default 9).
  std::function<void(const std::string&)> changer;
  long attendu;
};

void PrintTo(const ChangementSuivi& c, std::ostream* os) { *os << c.nom; }

class IniSuivi : public ::testing::TestWithParam<ChangementSuivi> {};

}  // namespace

// A change made by another program shows at the next call, whatever the
// change (one in place keeping its size and its time stamp included).
TEST_P(IniSuivi, UnChangementSeVoitAuPremierAppelQuiSuit) {
  const ChangementSuivi& c = GetParam();
  TempWorkspace ws;
  const std::string f = ws.path("etc/veille.ini");
  writeFile(f, "[Options]\nCle=1\n");
  ini::StatFollower suivi;
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 1);
  for (int i = 0; i < 3; ++i) {
    suivi.changed(f);
    EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 1);
  }
  c.changer(f);
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), c.attendu);
  suivi.changed(f);
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), c.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, IniSuivi,
    ::testing::Values(
        ChangementSuivi{"EnPlace",
                         [](const std::string& f) {
                           const auto date = std::filesystem::last_write_time(f);
                           writeFile(f, "[Options]\nCle=2\n");
                           std::filesystem::last_write_time(f, date);  // same size, same time
                         },
                         2},
        ChangementSuivi{"RenommeeParDessus",
                         [](const std::string& f) {
                           writeFile(f + ".nouveau", "[Options]\nCle=2\n");
                           std::filesystem::rename(f + ".nouveau", f);
                         },
                         2},
        ChangementSuivi{"Supprime", [](const std::string& f) { std::filesystem::remove(f); }, 9},
        ChangementSuivi{"DossierRemplace",
                         [](const std::string& f) {
                           const auto dossier = std::filesystem::path(f).parent_path();
                           std::filesystem::rename(dossier, dossier.string() + ".ancien");
                           writeFile(f, "[Options]\nCle=2\n");
                         },
                         2}),
    [](const auto& infoCas) { return std::string(infoCas.param.nom); });

// This program's own write, and another file followed.
TEST(IniSuiviEcriture, UneEcritureDuProgrammeSeVoitAuPremierAppel) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/veille.ini");
  writeFile(f, "[Options]\nCle=1\n");
  ini::StatFollower suivi;
  suivi.changed(f);
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 1);
  ASSERT_TRUE(ini::writeString(f, "Options", "Cle", "3"));
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 3);
  // Another file followed: its own reading.
  writeFile(ws.path("etc/autre.ini"), "[Options]\nCle=5\n");
  EXPECT_TRUE(suivi.changed(ws.path("etc/autre.ini")));
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 5);
}

// A child process follows the file as the parent does.
TEST(IniSuiviEcriture, UnProcessusFilsVoitLesChangements) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/fils.ini");
  writeFile(f, "[Options]\nCle=1\n");
  ini::StatFollower suivi;
  suivi.changed(f);
  ASSERT_EQ(suivi.readInt("Options", "Cle", 9), 1);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    suivi.changed(f);
    bool ok = suivi.readInt("Options", "Cle", 9) == 1;
    writeFile(f, "[Options]\nCle=2\n");
    suivi.changed(f);
    ok = ok && suivi.readInt("Options", "Cle", 9) == 2;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  writeFile(f, "[Options]\nCle=4\n");
  suivi.changed(f);
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 4);
}
