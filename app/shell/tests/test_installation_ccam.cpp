// Installation of the delivered CCAM reference files at start-up.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "shell/demarrage.h"
#include "velorand_testing.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using velorand::testing::readFile;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

// Open with ReadWrite because WriteOnly alone would truncate the file and lose the content just
// written; setFileTime needs the file open.
void dater(const std::string& chemin, const QDateTime& quand) {
  QFile f(QString::fromStdString(chemin));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
}

struct Installation : ::testing::Test {
  TempWorkspace ws;
  velorand::DialoguesScriptees dialogues;
  // A fixed mid-afternoon time, so that an hour can be added and the date stays the same: 15:00
  // plus 3600 seconds is 16:00 on 10 March.
  QDateTime jour = QDateTime(QDate(2026, 3, 10), QTime(15, 0));

  void SetUp() override {
    // Both conventions are on. The first leads through sesam.ini to srt, the second through a
    // Windows path to sesam2.ini and then srt2; the tests find both folders under the workspace
    // root.
    writeFile(ws.path("etc/orvosv32.ini"),
              "[options]\nconv1=1\nconv2=1\nsesamini=sesam.ini\nsesamini2=c:\\windows\\sesam2.ini\n");
    writeFile(ws.path("etc/sesam.ini"), "[SRT]\nRepertoireTable=srt\n");
    writeFile(ws.path("etc/sesam2.ini"), "[SRT]\nRepertoireTable=c:\\srt2\n");
  }
  // Puts a delivered file at the workspace root. The date is set after the write, since writing
  // would reset the modification time.
  void livrer(const char* nom, const std::string& contenu, const QDateTime& quand) {
    writeFile(ws.path(nom), contenu);
    dater(ws.path(nom), quand);
  }
  void installer(const char* chemin, const std::string& contenu, const QDateTime& quand) {
    writeFile(ws.path(chemin), contenu);
    dater(ws.path(chemin), quand);
  }
  // The context is built anew at each call, so a test must write its files and any change to the
  // ini before calling this.
  void lancer() {
    velorand::shell::InstalleTablesCCAM(
        *velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &dialogues}));
  }
  bool existe(const char* chemin) { return QFileInfo::exists(QString::fromStdString(ws.path(chemin))); }
};

// The installed file is dated 16:00 and the delivery 15:00 on the same day, yet the delivery wins:
// an earlier hour does not make it older, only an earlier day does.
TEST_F(Installation, LivraisonDuMemeJourInstalleeEtAncienneGardee) {
  installer("srt/tablebin.srt", "ancienne", jour.addSecs(3600));
  livrer("tablebin.srt", "nouvelle", jour);
  lancer();
  EXPECT_EQ(readFile(ws.path("srt/tablebin.srt")), "nouvelle");
  EXPECT_EQ(readFile(ws.path("srt/tablebin.srt.old")), "ancienne");
  EXPECT_FALSE(existe("tablebin.srt"));
  ASSERT_EQ(dialogues.questions().size(), 1u);
  EXPECT_TRUE(dialogues.questions()[0].texte.startsWith(QStringLiteral("Mise a jour de la CCAM CONV1 par la version du : ")));
}

// One day older is enough for the delivery to be dropped: it is deleted, the installed file stays
// and no box appears.
TEST_F(Installation, LivraisonPlusAncienneSupprimeeSansMessage) {
  installer("srt/tablebin.srt", "installee", jour);
  livrer("tablebin.srt", "vieille", jour.addDays(-1));
  lancer();
  EXPECT_EQ(readFile(ws.path("srt/tablebin.srt")), "installee");
  EXPECT_FALSE(existe("tablebin.srt"));
  EXPECT_TRUE(dialogues.questions().empty());
}

TEST_F(Installation, ConventionNonUtiliseeLaisseLaLivraison) {
  // Replaces the ini written by SetUp: conv1 is 0 and conv2 is absent. The delivery is five days
  // newer, so only the setting can hold it back.
  writeFile(ws.path("etc/orvosv32.ini"), "[options]\nconv1=0\nsesamini=sesam.ini\n");
  installer("srt/tablebin.srt", "installee", jour.addDays(-5));
  livrer("tablebin.srt", "nouvelle", jour);
  lancer();
  EXPECT_EQ(readFile(ws.path("tablebin.srt")), "nouvelle");
  EXPECT_EQ(readFile(ws.path("srt/tablebin.srt")), "installee");
}

// With no installed file to replace, the delivery is deleted all the same, and nothing is created
// in srt.
TEST_F(Installation, SansReferenceInstalleeRienNestCopie) {
  livrer("tablebin.srt", "nouvelle", jour);
  lancer();
  EXPECT_FALSE(existe("srt/tablebin.srt"));
  EXPECT_FALSE(existe("tablebin.srt"));
  EXPECT_TRUE(dialogues.questions().empty());
}

// The delivered name carries the 2, the installed one does not: the folder alone tells the two
// conventions apart.
TEST_F(Installation, SecondeConventionSousLeNomTablebinDansSonDossier) {
  installer("srt2/tablebin.srt", "ancienne2", jour.addDays(-2));
  livrer("tablebin2.srt", "nouvelle2", jour);
  lancer();
  EXPECT_EQ(readFile(ws.path("srt2/tablebin.srt")), "nouvelle2");
  EXPECT_FALSE(existe("tablebin2.srt"));
  ASSERT_EQ(dialogues.questions().size(), 1u);
  EXPECT_TRUE(dialogues.questions()[0].texte.contains(QStringLiteral("CONV2")));
}

// A copy that fails keeps both the installed reference and the delivered file.
TEST_F(Installation, CopieEchoueeNeSupprimePasLaLivraison) {
  installer("srt/tablebin.srt", "installee", jour.addDays(-1));
  velorand::workspace::makeDirs(ws.path("srt/tablebin.srt.old"));  // a folder where the backup goes
  // The file inside keeps the folder from being removed as an empty one, so the backup name stays
  // taken.
  writeFile(ws.path("srt/tablebin.srt.old/bloque"), "x");
  livrer("tablebin.srt", "nouvelle", jour);
  lancer();
  EXPECT_EQ(readFile(ws.path("srt/tablebin.srt")), "installee");
  EXPECT_EQ(readFile(ws.path("tablebin.srt")), "nouvelle");
  EXPECT_TRUE(dialogues.questions().empty());
}

}  // namespace
