// The program started under the usual umask on a workspace left open by an
// earlier run: the workspace is closed to other accounts and everything the
// start creates in it (bases, logs, settings) is its user's alone.
#include "espace_demo.h"
#include "shell/verrou_espace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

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
// ends; the lock file a crashed run left never blocks, whatever process its
// number names now (gone, or alive under the program's own name).
TEST(EspacePrive, UnSecondDemarrageSurLEspaceOuvertSArrete) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  const QString verrou = QString::fromStdString(ws.path("velorand.lock"));
  {
    // This process holds the workspace as a running program does.
    const velorand::shell::VerrouEspace tenu(QString::fromStdString(ws.root()));
    ASSERT_TRUE(tenu.tenu()) << tenu.erreur().toStdString();
    const Execution e = lancerVelorand(ws, {QStringLiteral("Ok")});
    ASSERT_TRUE(e.termine);
    EXPECT_EQ(e.code, 6) << e.questions.toStdString();
    EXPECT_TRUE(e.questions.contains(QStringLiteral("Velorand est déjà ouvert sur cet espace de travail (processus %1")
                                         .arg(QCoreApplication::applicationPid())))
        << e.questions.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ws.path("log/Velorand.log"))));
  }
  EXPECT_FALSE(QFileInfo::exists(verrou));  // released by its holder
  // A crashed run's lock: its process gone, or its number given since to a
  // live process of the same name (this one, named as the file names it).
  QProcess fini;
  fini.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
  ASSERT_TRUE(fini.waitForStarted(10000));
  const qint64 parti = fini.processId();
  ASSERT_TRUE(fini.waitForFinished(10000));
  const std::string nom = fs::read_symlink("/proc/self/exe").filename().string();
  for (const std::string& contenu : {std::to_string(parti) + "\nvelorand\n", std::to_string(::getpid()) + "\n" + nom + "\n"}) {
    SCOPED_TRACE(contenu);
    velorand::testing::writeFile(ws.path("velorand.lock"), contenu + QSysInfo::machineHostName().toStdString() + "\n");
    const Execution e = lancerVelorand(ws, {QStringLiteral("login=demolibre:demo"), QStringLiteral("quitter"),
                                            QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("Non")});
    ASSERT_TRUE(e.termine);
    EXPECT_EQ(e.code, 0) << e.questions.toStdString();
    EXPECT_FALSE(e.questions.contains(QStringLiteral("déjà ouvert")));
    EXPECT_FALSE(QFileInfo::exists(verrou));  // released at the end
  }
}

}  // namespace
