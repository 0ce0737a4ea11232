// The form majref offscreen: a mode without caption closing by itself, the
// checks of Start, a run from the workspace's reference base with the
// restart message, an empty source's message before it, its place kept in
// [majref].
#include "reference_test.h"
#include "settings_test.h"

#include "common/profil.h"
#include "data/bases.h"
#include "settings/fenetres/majref.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

// Both tests that run an update compare the last message with this text in full, so a change of
// wording in the form has to be made here too.
const QString kRedemarrer = N("Vous devez redémarrer Velorand pour que les modifications soient prises en compte");

// Each test gets its own Poste, and with it fresh settings, bases and recorded messages. A test
// can therefore rewrite the ini file or the reference base without the next one seeing it.
class Majref : public ::testing::Test {
 protected:
  // Qt needs its application object before any widget is built, so the call sits in the fixture's
  // constructor and no test has to remember it.
  Majref() { applicationFenetres(); }
  // Lets the event loop run until the window is gone (bounded).
  static void attendreFermeture(QWidget& f) {
    // The sleeps alone allow 300 x 5 ms, about 1.5 s. The loop then returns even if the window is
    // still open, which is why callers check isVisible() themselves.
    for (int i = 0; i < 300 && f.isVisible(); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
  }
  QString reference() const { return poste.ctx.espace.chemin(N("ref\\radid32iv.mdb")); }
  Poste poste;
};

TEST_F(Majref, UnModeSansLegendeSeFermeSeul) {
  for (int mode : {6, 14}) {
    FenetreMajref f(poste.ctx, mode, 0);
    // The flag is already set when the constructor returns, but the closing itself waits for the
    // event loop, hence the show and the wait below.
    EXPECT_TRUE(f.controleur().fermetureAutomatique());
    f.show();
    attendreFermeture(f);
    EXPECT_FALSE(f.isVisible()) << mode;
  }
  EXPECT_TRUE(poste.boites.questions().empty());
}

TEST_F(Majref, LegendesEtPlace) {
  FenetreMajref f(poste.ctx, 18, 0);
  EXPECT_FALSE(f.controleur().fermetureAutomatique());
  // Mode 18 leaves the caption without a table name after the colon, yet it does not count as a
  // mode that closes itself. Mode 12 below adds its name, "Tarifs SS".
  EXPECT_EQ(qobject_cast<QLabel*>(f.controle("Label3"))->text(), N("Mettre à jour la table :"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(f.controle("Text1"))->text(), reference());
  EXPECT_EQ(f.size(), QSize(372, 194));
  // With no place stored the form starts at 1000 units, 15 to the pixel. The integer division
  // gives 66 pixels on both axes.
  EXPECT_EQ(f.pos(), QPoint(1000 / 15, 1000 / 15));
  FenetreMajref g(poste.ctx, 12, 0);
  EXPECT_EQ(qobject_cast<QLabel*>(g.controle("Label3"))->text(), N("Mettre à jour la table : Tarifs SS"));
  g.move(150, 90);
  g.show();
  g.reject();
  // The place is stored in units, not pixels: 150 becomes 2250 and 90 becomes 1350. A missing key
  // would read as the default 0 and fail here.
  EXPECT_EQ(LireEntier(poste.ini, "majref", "left", 0), 150 * 15);
  EXPECT_EQ(LireEntier(poste.ini, "majref", "top", 0), 90 * 15);
}

// The run writes the base the program has open: the box shows it, and
// typing in it changes nothing.
TEST_F(Majref, LaBaseEcriteEstMontreeEtNePeutEtreChangee) {
  FenetreMajref f(poste.ctx, 15, 0);
  f.show();
  auto* t2 = qobject_cast<QLineEdit*>(f.controle("Text2"));
  ASSERT_NE(t2, nullptr);
  const QString base = data::LireParametresBases(poste.ctx.fichierinilocal, poste.ctx.espace).chemins.facturation;
  EXPECT_EQ(t2->text(), base);
  EXPECT_TRUE(t2->isReadOnly());
  t2->setFocus();
  // With everything selected, the first key would replace the whole path if the box took input, so
  // even one accepted key shows up.
  t2->selectAll();
  QTest::keyClicks(t2, N("/autre/base.mdb"));
  QTest::keyClick(t2, Qt::Key_Backspace);
  EXPECT_EQ(t2->text(), base);
  EXPECT_EQ(f.controleur().modele().c(N("Text2")).texte, base);
}

TEST_F(Majref, ControlesDuDemarrage) {
  // "REF" is a marker replaced in the loop by the path of a file that exists. The first two rows
  // stop at the reference check, the last two pass it and stop at the second base.
  struct Cas {
    QString text1, text2;
    const char* message;
  } cas[] = {{{}, N("x"), "Base de donnée de référence invalide"},
             {N("/absent/radid32iv.mdb"), N("x"), "Base de donnée de référence invalide"},
             {N("REF"), {}, "Base de donnée  invalide"},
             {N("REF"), N("/absent/sesam32.mdb"), "Base de donnée  invalide"}};
  // One byte is enough: the start checks let this file through as a reference although it is not a
  // database.
  velorand::testing::writeFile(poste.chemin("ref.mdb"), "x");
  for (const Cas& c : cas) {
    FenetreMajref f(poste.ctx, 1, 0);
    f.show();
    auto* t1 = qobject_cast<QLineEdit*>(f.controle("Text1"));
    auto* t2 = qobject_cast<QLineEdit*>(f.controle("Text2"));
    t1->setText(c.text1 == N("REF") ? QString::fromStdString(poste.chemin("ref.mdb")) : c.text1);
    // setText does not emit textEdited, so the signal is raised by hand to tell the form of the
    // new text as typing would.
    t1->textEdited(t1->text());
    t2->setText(c.text2);
    t2->textEdited(t2->text());
    const std::size_t avant = poste.boites.questions().size();
    qobject_cast<QPushButton*>(f.controle("Command2"))->click();
    attendreFermeture(f);
    EXPECT_FALSE(f.isVisible());
    // Exactly one message per refused start: the first failed check ends the run, and the window
    // closes after it without the restart message.
    ASSERT_EQ(poste.boites.questions().size(), avant + 1);
    EXPECT_EQ(poste.boites.questions().back().texte, N(c.message));
  }
}

TEST_F(Majref, UneMiseAJourPuisLeMessageDeRedemarrage) {
  ASSERT_TRUE(data::CreerBaseReference(reference(), true));
  velorand::testing::writeFile(poste.ini.toStdString(),
                               "[general]\r\nbasefactu=" + poste.chemin("bd/sesam32.mdb") + "\r\n");
  poste.ctx.bases->executer(N("delete from typedest"));
  // The local table holds nothing but this row, whose regime the reference lacks. A count of 0
  // after the run shows that the old rows were replaced, not merged with the new ones.
  poste.ctx.bases->executer(N("insert into typedest (regime, typedestinataire) values (987, 'LOCAL')"));
  FenetreMajref f(poste.ctx, 15, 0);
  f.show();
  qobject_cast<QPushButton*>(f.controle("Command2"))->click();
  attendreFermeture(f);
  EXPECT_FALSE(f.isVisible());
  ASSERT_FALSE(poste.boites.questions().empty());
  EXPECT_EQ(poste.boites.questions().back().texte, kRedemarrer);
  QSqlQuery q = poste.ctx.bases->executer(N("select count(*) from typedest where regime = 987"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
  // The closed form still exists as an object, and its label keeps the progress text of the table
  // it worked on.
  EXPECT_EQ(qobject_cast<QLabel*>(f.controle("Label3"))->text(),
            N("Mise à jour de la table 'Types de destinataires' en cours..."));
}

// An empty source in mode 1 through the form: its message, then the restart
// message; prestations keeps its rows.
TEST_F(Majref, UneSourceVideLaisseLaTableEtDemandeLeRedemarrage) {
  QDir().mkpath(QFileInfo(reference()).absolutePath());
  QFile::remove(reference());
  {
    // The inner block destroys the builder before the form opens the same file. The table gets its
    // two columns and no row, which makes the source empty but present.
    BaseReferenceTest r(reference(), 131);
    r.table(N("prestations"), {N("code"), N("libelle")});
  }
  velorand::testing::writeFile(poste.ini.toStdString(),
                               "[general]\r\nbasefactu=" + poste.chemin("bd/sesam32.mdb") + "\r\n");
  // A failed query gives -1, which cannot be mistaken for an empty table's 0.
  const auto lignes = [this] {
    QSqlQuery q = poste.ctx.bases->executer(N("select count(*) from prestations"));
    return q.next() ? q.value(0).toInt() : -1;
  };
  poste.ctx.bases->executer(N("insert into prestations (code, libelle) values ('ZZZ', 'Locale')"));
  const int avant = lignes();
  ASSERT_GT(avant, 0);
  FenetreMajref f(poste.ctx, 1, 0);
  f.show();
  // Counted after the window is shown, so a message raised while opening would not shift the
  // indexes checked below.
  const std::size_t messages = poste.boites.questions().size();
  qobject_cast<QPushButton*>(f.controle("Command2"))->click();
  attendreFermeture(f);
  EXPECT_FALSE(f.isVisible());
  ASSERT_EQ(poste.boites.questions().size(), messages + 2);
  EXPECT_EQ(poste.boites.questions()[messages].texte, N("La table de référence est vide !!!"));
  EXPECT_EQ(poste.boites.questions().back().texte, kRedemarrer);
  // An equal count means the local rows were not deleted before the source was found empty.
  EXPECT_EQ(lignes(), avant);
}

}  // namespace
