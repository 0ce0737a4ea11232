// A followed setting checked by a change count that a watching thread moves.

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

struct ChangementVeille {
  const char* nom;
  // Changes the file made with Cle=1: its value becomes 2, or it goes (the default 9).
  std::function<void(const std::string&)> changer;
  long attendu;
};

void PrintTo(const ChangementVeille& c, std::ostream* os) { *os << c.nom; }

class IniVeille : public ::testing::TestWithParam<ChangementVeille> {};

}  // namespace

// A change made by another program shows at the first call after the thread
// told it, whatever the change; until then nothing is read again.
TEST_P(IniVeille, UnChangementSeVoitAuPremierAppelApresLaVeille) {
  const ChangementVeille& c = GetParam();
  TempWorkspace ws;
  const std::string f = ws.path("etc/veille.ini");
  writeFile(f, "[Options]\nCle=1\n");
  ini::WatchedFollower suivi;
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 1);
  for (int i = 0; i < 3; ++i) {
    suivi.changed(f);
    EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 1);
  }
  const std::uint64_t avant = ini::changeCount();
  c.changer(f);
  ASSERT_TRUE(velorand::testing::waitForWatch(avant));
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), c.attendu);
  suivi.changed(f);
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), c.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, IniVeille,
    ::testing::Values(
        ChangementVeille{"EnPlace",
                         [](const std::string& f) {
                           const auto date = std::filesystem::last_write_time(f);
                           writeFile(f, "[Options]\nCle=2\n");
                           std::filesystem::last_write_time(f, date);  // same size, same time
                         },
                         2},
        ChangementVeille{"RenommeeParDessus",
                         [](const std::string& f) {
                           writeFile(f + ".nouveau", "[Options]\nCle=2\n");
                           std::filesystem::rename(f + ".nouveau", f);
                         },
                         2},
        ChangementVeille{"Supprime", [](const std::string& f) { std::filesystem::remove(f); }, 9},
        ChangementVeille{"DossierRemplace",
                         [](const std::string& f) {
                           const auto dossier = std::filesystem::path(f).parent_path();
                           std::filesystem::rename(dossier, dossier.string() + ".ancien");
                           writeFile(f, "[Options]\nCle=2\n");
                         },
                         2}),
    [](const auto& infoCas) { return std::string(infoCas.param.nom); });

// This program's own write moves the count at once: no wait.
TEST(IniVeilleEcriture, UneEcritureDuProgrammeSeVoitAuPremierAppel) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/veille.ini");
  writeFile(f, "[Options]\nCle=1\n");
  ini::WatchedFollower suivi;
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

// A child process watches on its own: the parent's thread did not follow it there.
TEST(IniVeilleEcriture, UnProcessusFilsVoitLesChangements) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/fils.ini");
  writeFile(f, "[Options]\nCle=1\n");
  ini::WatchedFollower suivi;
  suivi.changed(f);
  ASSERT_EQ(suivi.readInt("Options", "Cle", 9), 1);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    suivi.changed(f);
    bool ok = suivi.readInt("Options", "Cle", 9) == 1;
    const std::uint64_t avant = ini::changeCount();
    writeFile(f, "[Options]\nCle=2\n");
    ok = ok && velorand::testing::waitForWatch(avant);
    suivi.changed(f);
    ok = ok && suivi.readInt("Options", "Cle", 9) == 2;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::uint64_t avant = ini::changeCount();
  writeFile(f, "[Options]\nCle=4\n");
  ASSERT_TRUE(velorand::testing::waitForWatch(avant));
  suivi.changed(f);
  EXPECT_EQ(suivi.readInt("Options", "Cle", 9), 4);
}
