// The PIN windows and the second card's situation choice as real windows
// (QT_QPA_PLATFORM=offscreen): the keyboard filter, when OK is enabled, the
// idle time-out of the start-up showing and its "Quitter Velorand", Escape
// and the close box of fcodepin2, and choixsitucps2 choosing a situation.

#include "fenetres_test.h"
#include "lecture_cps_test.h"

#include "cards/dialogs/fenetres_cps_qt.h"
#include "common/profil.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::cps;
using namespace velorand::cards::cps::test;
using Sorte = DialogueCodePin::Sorte;
using Issue = DialogueCodePin::Issue;

using namespace velorand::cards::test;

namespace {

// Drives the PIN dialog and the second card's situation list as live Qt widgets: keys and clicks
// go in, then text, visibility, issue() and the context are read back. A DialogueCodePin hands its
// text to the validating callback given by the test, whose answer decides whether OK closes it,
// and a second callback, where given, is run on cancelling. Timer ticks are produced by calling
// Timer1_Timer() directly, so no test waits for real time. The list window is modal and blocks its
// caller, so its clicks are queued before it is opened. The plain tests call applicationFenetres()
// themselves, while the fixture does it in SetUp.
void touche(QWidget* w, int cle) {
  QKeyEvent e(QEvent::KeyPress, cle, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class FenetresPin : public EssaiLectureCPS {
 protected:
  // applicationFenetres() comes ahead of the base set-up because Qt needs its application object
  // before the first widget is built.
  void SetUp() override {
    applicationFenetres();
    EssaiLectureCPS::SetUp();
  }
};

}  // namespace

// Types the unshifted top row of a French keyboard: & é " ' ( à stand for 1 2 3 4 5 0. The code is
// checked at 0, 3 and 4 digits, since the second card's window accepts OK at any of these lengths
// while the other two wait for the fourth digit.
TEST(FenetresPinSeules, LesTouchesDuHautSontDesChiffresMasquesEtOkSuitLaRegleDeChaqueFenetre) {
  applicationFenetres();
  struct Cas {
    Sorte sorte;
    const char* titre;
    // Expected state of OK with 0, 3 and 4 digits in the box.
    bool okA0, okA3, okA4;
  } cas[] = {
      {Sorte::CPS, "Velorand - Sécurité CPS", false, false, true},
      {Sorte::CPS2, "Sécurité CPS", true, true, true},
      {Sorte::FSE, "Préparation Factures : code porteur", false, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.titre);
    QString recu;
    DialogueCodePin d(c.sorte, QString(), [&recu](QString& t) {
      recu = t;
      // QString copies share their characters, so recu takes its own before EffacerPin works on t;
      // otherwise the later comparison with "1230" would depend on how the erasing is done.
      recu.detach();
      EffacerPin(t);
      return true;
    });
    d.open();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.titre));
    EXPECT_EQ(d.Command1->isEnabled(), c.okA0);
    taper(d.Text1, QStringLiteral("&é\"a"));  // the letter beeps and is dropped
    EXPECT_EQ(d.Text1->text(), QStringLiteral("123"));
    EXPECT_EQ(d.Text1->displayText(), QStringLiteral("***"));
    EXPECT_EQ(d.Command1->isEnabled(), c.okA3);
    taper(d.Text1, QStringLiteral("'("));  // a fifth character does not fit
    EXPECT_EQ(d.Text1->text(), QStringLiteral("1234"));
    EXPECT_EQ(d.Command1->isEnabled(), c.okA4);
    // Removing the 4 makes room again: 1234 becomes 123, then à adds 0 and gives 1230, the value
    // the callback must receive.
    touche(d.Text1, Qt::Key_Backspace);
    taper(d.Text1, QStringLiteral("à"));
    EXPECT_EQ(d.Text1->text(), QStringLiteral("1230"));
    d.Command1_Click();
    EXPECT_EQ(recu, QStringLiteral("1230"));
    EXPECT_TRUE(d.Text1->text().isEmpty());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.issue(), Issue::Fermee);
    EXPECT_FALSE(d.Command3->isVisible());
  }
}

// Only the Sorte::Demarrage window counts idle ticks. A setting of n lets n ticks pass and closes
// on tick n + 1, with issue Quitter, and a key press puts the count back to zero.
TEST(FenetresPinSeules, LAffichageAuDemarrageFinitApresSesTopsInactifsLesAutresJamais) {
  applicationFenetres();
  velorand::testing::TempWorkspace ws;
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
  auto jamais = [](QString& t) {
    EffacerPin(t);
    return false;
  };
  // timercodepinlecteur: ticks allowed without a key press.
  struct Cas {
    const char* valeur;
    // Number of the tick that closes the window: setting 0 gives 1, setting 1 gives 2, and the
    // nullptr case, which writes 6, gives 7, or 35 seconds at 5000 ms a tick.
    int ticsAvantFin;
  } cas[] = {{"0", 1}, {"1", 2}, {nullptr, 7}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.valeur ? c.valeur : "défaut");
    if (c.valeur) EcrireTexte(ini, "general", "timercodepinlecteur", QString::fromLatin1(c.valeur));
    else EcrireTexte(ini, "general", "timercodepinlecteur", QStringLiteral("6"));
    DialogueCodePin d(Sorte::Demarrage, ini, jamais);
    d.open();
    EXPECT_EQ(d.Timer1.interval(), 5000);
    EXPECT_TRUE(d.Timer1.isActive());
    EXPECT_FALSE(d.Command3->isVisible());
    // Stops one tick short of the end: with 7, six ticks pass and the window is still open. With 1
    // the loop does not run, which is why the "Quitter" button is looked for only above 1: it
    // appears after a first tick that does not close the window.
    for (int t = 1; t < c.ticsAvantFin; ++t) d.Timer1_Timer();
    EXPECT_TRUE(d.isVisible());
    if (c.ticsAvantFin > 1) {
      EXPECT_TRUE(d.Command3->isVisible());
      EXPECT_EQ(d.Command3->text(), QStringLiteral("&Quitter Velorand"));
    }
    // A key press starts the count again.
    taper(d.Text1, QStringLiteral("1"));
    for (int t = 1; t < c.ticsAvantFin; ++t) d.Timer1_Timer();
    EXPECT_TRUE(d.isVisible());
    d.Timer1_Timer();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.issue(), Issue::Quitter);
  }

  // Shown from the program: no time-out, no "Quitter".
  EcrireTexte(ini, "general", "timercodepinlecteur", QStringLiteral("0"));
  DialogueCodePin d(Sorte::CPS, ini, jamais);
  d.open();
  // With the setting at 0 a start-up window would close on its first tick, so surviving twenty
  // shows that the count does not apply to this kind.
  for (int t = 0; t < 20; ++t) d.Timer1_Timer();
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.Command3->isVisible());
  // Escape does nothing there either ("Annuler" is no cancel button): the PIN is still awaited.
  touche(&d, Qt::Key_Escape);
  EXPECT_TRUE(d.isVisible());
  d.Command2_Click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.issue(), Issue::Annulee);
  // At start-up Escape leaves the window waiting for the PIN or "Quitter Velorand".
  {
    DialogueCodePin demarrage(Sorte::Demarrage, ini, jamais);
    demarrage.open();
    touche(&demarrage, Qt::Key_Escape);
    EXPECT_TRUE(demarrage.isVisible());
    demarrage.Command2_Click();
    EXPECT_FALSE(demarrage.isVisible());
  }

  // "Quitter Velorand" ends at once.
  DialogueCodePin q(Sorte::Demarrage, ini, jamais);
  q.open();
  q.Command3->click();
  EXPECT_FALSE(q.isVisible());
  EXPECT_EQ(q.issue(), Issue::Quitter);
}

// Escape and the close box both hide this window but differ in effect: Escape runs the cancel
// callback, which empties codeporteur2, while close() leaves the code as it was.
TEST_F(FenetresPin, SecondeCarteEchapOublieLeCodePinLaCaseDeFermetureNon) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps2", "cps-medecin"}), 0);
  ctx_->cartes.ressourcecps2 = QStringLiteral("CPS");
  SaisiePinCPS2 saisie(*ctx_);
  {
    DialogueCodePin d(Sorte::CPS2, QString(), [&saisie](QString& t) { return saisie.valider(t); },
                      [&saisie] { saisie.annuler(); });
    d.open();
    taper(d.Text1, QStringLiteral("1111"));
    d.Command1_Click();  // wrong: the box is cleared, the window stays
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Text1->text().isEmpty());
    EXPECT_TRUE(boites_.questions().empty());
    // A marker put in by hand: it must survive the close box here, and it is still there for the
    // second dialog, where Escape has to replace it with PinVide().
    ctx_->cartes.codeporteur2 = QStringLiteral("5678");
    d.close();  // the close box
    EXPECT_EQ(ctx_->cartes.codeporteur2, QStringLiteral("5678"));
  }
  DialogueCodePin d(Sorte::CPS2, QString(), [&saisie](QString& t) { return saisie.valider(t); },
                    [&saisie] { saisie.annuler(); });
  d.open();
  touche(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(ctx_->cartes.codeporteur2, PinVide());
  EXPECT_EQ(orvosv_test::LecteurDemo({"debloquer", "cps-medecin"}), 0);
}

// Situations are numbered from 1 and list rows from 0, so row 3 must give situec 4. The number n
// is built into the structure name and the billing number, so a line taken from the wrong
// situation shows: n = 4 gives STRUCT4 and 99100014.
TEST_F(FenetresPin, LeChoixSecondeCarteListeCinqSituationsEtPrendLaQuatrieme) {
  DonneesCPS& cps2 = ctx_->cartes.cps2;
  cps2.bloc1cps.champ = {"1", "0", "10099999012", "1", "21", "DEMOEXEC", "JULES"};
  cps2.bloc1cps.nbchamps = 7;
  for (int n = 1; n <= 5; ++n) {
    QList<QByteArray> champs(21);
    champs[1] = "0";
    champs[5] = "STRUCT" + QByteArray::number(n);
    champs[8] = "9910001" + QByteArray::number(n);
    champs[9] = QByteArray::number(n);
    champs[12] = "1";
    champs[13] = "01";
    champs[14] = "10";
    champs[15] = "01";
    cps2.situcps[n].champ = champs;
    cps2.situcps[n].nbchamps = 21;
  }
  ctx_->cartes.indexgroupecps = 6;
  ChoixSituationCPS2 choix(*ctx_);
  FenetresCPSQt fenetres;
  QStringList lignes;
  // Queued before choixSituation2() because that call returns only once the window is closed; the
  // timer fires inside the modal event loop, where activeModalWidget() finds the window. The lines
  // are copied out for checking after the return, when the list may be gone.
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Situations CPS"));
    auto* liste = d->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(liste, nullptr);
    for (int i = 0; i < liste->count(); ++i) lignes << liste->item(i)->text();
    EXPECT_EQ(liste->currentRow(), 0);
    liste->setCurrentRow(3);
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  fenetres.choixSituation2(choix);
  ASSERT_EQ(lignes.size(), 5);
  EXPECT_EQ(lignes[3], QStringLiteral("STRUCT4 1 99100014 DEMOEXEC 01"));
  EXPECT_EQ(cps2.situec, 4);
  EXPECT_EQ(ctx_->cartes.nomdernierporteur2, QStringLiteral("DEMOEXEC"));
  // Choosing writes one executants row for the chosen billing number. The total is still 1 after
  // the cancelled second choice, so cancelling adds none.
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from executants where identfac = ?"),
                                {QStringLiteral("99100014")}),
            1);

  // Annuler: nothing changes.
  ChoixSituationCPS2 encore(*ctx_);
  QTimer::singleShot(0, [] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    d->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  });
  fenetres.choixSituation2(encore);
  EXPECT_EQ(cps2.situec, 4);
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from executants")), 1);
}

namespace {

// The card's PIN window names no cancel button: Escape, in the PIN box or on
// a button, leaves it open with what was typed; "Annuler" still cancels.
TEST(FenetresPinSeules, EchapNeFermeNiNEfaceLaSaisieDuCodeDeLaCarte) {
  applicationFenetres();
  for (const Sorte sorte : {Sorte::CPS, Sorte::Demarrage}) {
    DialogueCodePin d(sorte, QString(), [](QString&) { return false; });
    d.open();
    ASSERT_EQ(d.objectName(), QStringLiteral("fcodepin"));
    taper(d.Text1, QStringLiteral("12"));
    // A key press that a child does not accept goes up to its parent, and a plain QDialog would
    // close on Escape. Both starting points are tried, and the two digits typed beforehand would
    // reveal any clearing.
    for (QWidget* cible : {static_cast<QWidget*>(d.Text1), static_cast<QWidget*>(d.Command2)}) {
      cible->setFocus();
      touche(cible, Qt::Key_Escape);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.Text1->text().size(), 2);
    }
    d.Command2_Click();
    EXPECT_FALSE(d.isVisible());
  }
}

}  // namespace
