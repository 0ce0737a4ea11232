// The update tool's hand-over: its arguments file and the tool started only
// when its path setting names an existing program.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/versions.h"
#include "shell/mise_a_jour.h"
#include "velorand_testing.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using velorand::testing::readFile;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

// Checks the version text and the two ways of starting the update tool, one driven by settings and
// one confirmed by the user. The version is padded to two, two and five digits, so 2, 4, 6 gives
// 02.04.00006, and the fourth number does not appear. The launch tests run in a temporary
// workspace where a small script stands in for the tool and records its arguments, so a missing
// record means that nothing was started.
TEST(VersionMiseAJour, ChiffresCompletes) {
  EXPECT_EQ(velorand::shell::TexteVersionMiseAJour({2, 4, 6, 0}), QStringLiteral("02.04.00006"));
  EXPECT_EQ(velorand::shell::TexteVersionMiseAJour({12, 10, 123, 0}), QStringLiteral("12.10.00123"));
}

// The context keeps a pointer to dialogues, so ctx is declared last and therefore destroyed first.
struct MiseAJour : ::testing::Test {
  TempWorkspace ws;
  velorand::DialoguesScriptees dialogues;
  std::unique_ptr<velorand::ContexteApplication> ctx;

  void SetUp() override { ctx = velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &dialogues}); }
  // A tool that writes its arguments into a file of the workspace.
  void outil() {
    writeFile(ws.path("Orvomaj"), "#!/bin/sh\necho \"$@\" > \"" + ws.path("appel.txt") + "\"\n");
    // The script cannot be started as a program without its execute permission.
    chmod(ws.path("Orvomaj").c_str(), 0755);
  }
  std::string appel() {
    // The tool runs as a separate process, so its file is awaited for up to 100 times 50 ms, about
    // five seconds. The shell creates the file before echo fills it, hence the short extra pause
    // before reading.
    for (int i = 0; i < 100 && !QFile::exists(QString::fromStdString(ws.path("appel.txt"))); ++i) QThread::msleep(50);
    QThread::msleep(50);
    return readFile(ws.path("appel.txt"));
  }
};

TEST_F(MiseAJour, FichierArgumentsEcritSansToucherLeReste) {
  // The file already holds a foreign section, an old version and an unknown key. The version must
  // be replaced while perso and [autre] survive, so the writer has to update keys in place rather
  // than rewrite the file.
  writeFile(ws.path("etc/Orvomaj.ini"), "[autre]\ncle=1\n[arguments]\nversion=ancienne\nperso=x\n");
  ctx->parametres.nomfichierini = QStringLiteral("D:\\cabinet\\poste2.ini");
  velorand::shell::LanceMiseAJour(*ctx);
  const std::string ini = readFile(ws.path("etc/Orvomaj.ini"));
  EXPECT_NE(ini.find("logiciel=Velorand"), std::string::npos);
  EXPECT_NE(ini.find("cheminlogiciel=" + ws.root() + "\n"), std::string::npos);
  EXPECT_NE(ini.find("version=02.04.00006\n"), std::string::npos);
  EXPECT_NE(ini.find("fichierini=D:\\cabinet\\poste2.ini"), std::string::npos);
  EXPECT_NE(ini.find("perso=x"), std::string::npos);
  EXPECT_NE(ini.find("[autre]\ncle=1"), std::string::npos);
}

// With both settings at 1, only the download is requested; the check is not added to the
// arguments.
TEST_F(MiseAJour, TelechargementTestePremier) {
  outil();
  writeFile(ws.path("etc/vlsoin.ini"), "[Orvomaj]\nDownload=1\nVerif=1\n");
  velorand::shell::LanceMiseAJour(*ctx);
  EXPECT_EQ(appel(), "-download\n");
}

TEST_F(MiseAJour, VerificationSeule) {
  outil();
  writeFile(ws.path("etc/vlsoin.ini"), "[Orvomaj]\nDownload=0\nVerif=1\n");
  velorand::shell::LanceMiseAJour(*ctx);
  EXPECT_EQ(appel(), "-verif\n");
}

TEST_F(MiseAJour, RienDemandeOuOutilAbsentNeLanceRien) {
  // Two separate reasons not to launch: first a download is wanted but programme names a file that
  // does not exist, then the tool exists but both settings are 0.
  writeFile(ws.path("etc/vlsoin.ini"), "[Orvomaj]\nDownload=1\nprogramme=" + ws.path("absent") + "\n");
  velorand::shell::LanceMiseAJour(*ctx);
  outil();
  writeFile(ws.path("etc/vlsoin.ini"), "[Orvomaj]\nDownload=0\nVerif=0\n");
  velorand::shell::LanceMiseAJour(*ctx);
  // Leaves time for a wrongly started tool to write its record; checking at once could pass too
  // early.
  QThread::msleep(300);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ws.path("appel.txt"))));
  EXPECT_TRUE(dialogues.questions().empty());
  // The arguments file is written even though no tool was started.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(ws.path("etc/Orvomaj.ini"))));
}

// A refusal returns before the arguments file is written, and no second box follows.
TEST_F(MiseAJour, AssistantRefuseNeTouchePasLeFichier) {
  dialogues.repondre(velorand::Dialogues::Non);
  EXPECT_FALSE(velorand::shell::LanceAssistantMiseAJour(*ctx));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ws.path("etc/Orvomaj.ini"))));
  ASSERT_EQ(dialogues.questions().size(), 1u);
  EXPECT_EQ(dialogues.questions()[0].texte,
            QStringLiteral("Attention vous allez quitter Velorand pour lancer cette procédure\n\rEtes-vous sur de vouloir poursuivre ?"));
}

// After the Yes, a second box reports the missing tool. The false result tells the caller that
// nothing was started, so the program must not quit.
TEST_F(MiseAJour, AssistantAbsentPrevientEtLeProgrammeContinue) {
  dialogues.repondre(velorand::Dialogues::Oui);
  EXPECT_FALSE(velorand::shell::LanceAssistantMiseAJour(*ctx));
  ASSERT_EQ(dialogues.questions().size(), 2u);
  EXPECT_TRUE(dialogues.questions()[1].texte.startsWith(QStringLiteral("Votre répertoire Velorand ne contient l'assistant")));
}

TEST_F(MiseAJour, AssistantLanceSansArgument) {
  outil();
  dialogues.repondre(velorand::Dialogues::Oui);
  EXPECT_TRUE(velorand::shell::LanceAssistantMiseAJour(*ctx));
  // echo without arguments writes just a line break, which proves that the tool ran and received
  // nothing.
  EXPECT_EQ(appel(), "\n");
}

}  // namespace
