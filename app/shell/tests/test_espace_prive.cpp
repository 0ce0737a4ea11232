// The program started under the usual umask on a workspace left open by an
// earlier run: the workspace is closed to other accounts and everything the
// start creates in it (bases, logs, settings) is its user's alone.
#include "espace_demo.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using velorand::essai::Execution;
using velorand::essai::lancerVelorand;
using velorand::essai::remplirEspaceDemo;
using velorand::testing::TempWorkspace;

std::set<std::string> Chemins(const std::string& racine) {
  std::set<std::string> chemins;
  for (const auto& e : fs::recursive_directory_iterator(racine)) chemins.insert(e.path().string());
  return chemins;
}

TEST(EspacePrive, DemarrageSousUmaskOrdinaire) {
  ::umask(022);
  TempWorkspace ws;
  ::chmod(ws.root().c_str(), 0755);
  remplirEspaceDemo(ws);
  std::string ini = velorand::testing::readFile(ws.path("etc/vlsoin.ini"));
  ini += "motdepasse=demo-42\n";
  velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), ini);
  const std::set<std::string> avant = Chemins(ws.root());

  // The card warning, then "no backup" on closing.
  const Execution e = lancerVelorand(ws, {QStringLiteral("login=demolibre:demo-42"), QStringLiteral("quitter"),
                                          QStringLiteral("Ok"), QStringLiteral("Non")});
  ASSERT_TRUE(e.termine);
  EXPECT_EQ(e.code, 0) << e.questions.toStdString();

  struct stat st {};
  ASSERT_EQ(::stat(ws.root().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  int nouveaux = 0;
  for (const std::string& chemin : Chemins(ws.root())) {
    if (avant.count(chemin) || chemin == ws.path("reponses.txt")) continue;  // the test's own files
    ++nouveaux;
    ASSERT_EQ(::stat(chemin.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << chemin;
  }
  EXPECT_GT(nouveaux, 0);  // the bases and the log at least
}

}  // namespace
