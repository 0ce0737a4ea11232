// The program started under the usual umask on a workspace left open by an
// earlier run: the workspace is closed to other accounts and everything the
// start creates in it (bases, logs, settings) is its user's alone.
#include "espace_demo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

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

// A second start on a workspace that a running program holds says so and
// ends; the lock left by a program that crashed is taken over.
TEST(EspacePrive, UnSecondDemarrageSurLEspaceOuvertSArrete) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  const QString verrou = QString::fromStdString(ws.path("velorand.lock"));
  {
    // This process holds the workspace as a running program would.
    QLockFile tenu(verrou);
    ASSERT_TRUE(tenu.tryLock(0));
    const Execution e = lancerVelorand(ws, {QStringLiteral("Ok")});
    ASSERT_TRUE(e.termine);
    EXPECT_EQ(e.code, 6) << e.questions.toStdString();
    EXPECT_TRUE(e.questions.contains(QStringLiteral("Velorand est déjà ouvert sur cet espace de travail (processus %1")
                                         .arg(QCoreApplication::applicationPid())))
        << e.questions.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ws.path("log/Velorand.log"))));
  }
  // A crashed run's lock: its process is gone.
  QProcess fini;
  fini.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
  ASSERT_TRUE(fini.waitForStarted(10000));
  const qint64 pid = fini.processId();
  ASSERT_TRUE(fini.waitForFinished(10000));
  velorand::testing::writeFile(ws.path("velorand.lock"),
                               std::to_string(pid) + "\nvelorand\n" + QSysInfo::machineHostName().toStdString() + "\n");
  const Execution e = lancerVelorand(ws, {QStringLiteral("login=demolibre:demo"), QStringLiteral("quitter"),
                                          QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("Non")});
  ASSERT_TRUE(e.termine);
  EXPECT_EQ(e.code, 0) << e.questions.toStdString();
  EXPECT_FALSE(e.questions.contains(QStringLiteral("déjà ouvert")));
  EXPECT_FALSE(QFileInfo::exists(verrou));  // released at the end
}

}  // namespace
