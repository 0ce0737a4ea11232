// The RPPS dialog and the AMO forcing dialog as windows under the offscreen
// platform: Escape and Annuler change nothing, a refused entry is told and
// the window stays open, the step buttons rest for two seconds, the step is
// kept in the main INI only while forcing.
#include "caresheet/donnees_feuille.h"
#include "caresheet/noms_feuille.h"
#include "caresheet/fenetres/fenetres_prescription.h"
#include "common/conversions.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "velorand_application.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// The press goes straight to w, whichever widget has the focus; processEvents then runs what the
// key posted, so the checks that follow see the final state.
void touche(QWidget* w, int cle) {
  QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier);
  QApplication::sendEvent(w, &appui);
  QApplication::processEvents();
}

// One billed service in slot 2, with a detail line whose emplacement points at the same slot, so
// what the dialog stores for ligne is checked on f->prest[2].
class Forcage : public ::testing::Test {
 protected:
  Forcage() {
    velorand::testing::ApplicationTests();
    // Amounts are shown and typed with a decimal comma in these tests. The default locale is
    // global to the process, so the destructor puts the C locale back for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    // The step the dialog opens with; a different value found here after OK proves that the dialog
    // wrote it.
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), "[FrmInfosCompPresta]\nmtdefaut=5,00\n");
    prestation_facturee& p = f->prest[2];
    p.presta = N("C");
    p.baseremb = Montant::DepuisCentimes(2500);
    p.tauxremb = 70;
    p.mtm = Montant::DepuisCentimes(200);
    ligne.emplacement = 2;
    ligne.montantpaye = Montant::DepuisCentimes(2500);
  }
  ~Forcage() override { QLocale::setDefault(QLocale::c()); }

  velorand::testing::TempWorkspace ws;
  QString ini;
  DialoguesScriptees boites;
  std::unique_ptr<facture> f = std::make_unique<facture>();
  LigneDetailNGAP ligne;
};

}  // namespace

TEST_F(Forcage, EchapAnnuleSansJamaisIncrementerLeMontant) {
  InfosCompPresta infos(*f, ligne);
  FenetreInfosCompPresta d(infos, boites, ini);
  d.show();
  EXPECT_EQ(d.pas()->text(), N("5,00"));
  EXPECT_FALSE(d.plus()->isEnabled());
  d.forcage()->click();
  EXPECT_TRUE(d.plus()->isEnabled());
  d.montant()->setText(N("10,00"));
  touche(&d, Qt::Key_Escape);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(d.isVisible());
  // A step of 5,00 would have left 15,00 or 5,00 here, so 10,00 shows that Escape pressed neither
  // step button.
  EXPECT_EQ(d.montant()->text(), N("10,00"));
  EXPECT_EQ(f->prest[2].rembamo, Montant());
  EXPECT_FALSE(ContientForcage5(*f, 2));
  EXPECT_TRUE(d.ok()->isDefault());
}

TEST_F(Forcage, IncrementsPuisOkEnregistreLeForcage) {
  InfosCompPresta infos(*f, ligne);
  FenetreInfosCompPresta d(infos, boites, ini);
  d.show();
  d.forcage()->click();
  d.montant()->setText(N("3,00"));
  // 3,00 less the step of 5,00 gives -2,00, so the amount stays, yet the press still starts the
  // rest of both buttons.
  d.moins()->click();
  EXPECT_EQ(d.montant()->text(), N("3,00"));  // would not be above 0
  EXPECT_FALSE(d.plus()->isEnabled());        // both rest for two seconds
  EXPECT_FALSE(d.moins()->isEnabled());
  // A refused amount is told, the window stays.
  d.montant()->setText(N("30,00"));
  // 30,00 is more than both the base and the amount paid, set to 25,00 (2500 cents) in the
  // fixture.
  d.ok()->click();
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(f->prest[2].rembamo, Montant());
  d.montant()->setText(N("8,00"));
  d.pas()->setText(N("2,50"));
  // setText emits textChanged but not textEdited, so the signal a user's typing would raise is
  // emitted by hand.
  emit d.pas()->textEdited(d.pas()->text());
  d.ok()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(f->prest[2].rembamo, Montant::DepuisCentimes(800));
  EXPECT_TRUE(ContientForcage5(*f, 2));
  EXPECT_EQ(LireTexte(ini, "FrmInfosCompPresta", "mtdefaut", {}), N("2,50"));
}

// Enter presses the button that has the focus; from the amount box, OK.
TEST_F(Forcage, EntreePresseLeBoutonFocaliseSinonOK) {
  // If the focused widget ignores the key, Qt passes it on to the parent, which is how Return in
  // the amount box can reach the dialog.
  auto entree = [](QWidget* w) {
    w->setFocus();
    touche(w, Qt::Key_Return);
  };
  {
    // A scope of its own, so the first window is gone before a second opens on the same sheet and
    // line.
    InfosCompPresta infos(*f, ligne);
    FenetreInfosCompPresta d(infos, boites, ini);
    d.show();
    d.forcage()->click();
    d.montant()->setText(N("10,00"));
    entree(d.annuler());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(f->prest[2].rembamo, Montant());
    EXPECT_FALSE(ContientForcage5(*f, 2));
  }
  InfosCompPresta infos(*f, ligne);
  FenetreInfosCompPresta d(infos, boites, ini);
  d.show();
  d.forcage()->click();
  // 3,00 plus the step of 5,00 gives the 8,00 checked below; had Enter pressed OK instead, the
  // window would not stay open with a new amount.
  d.montant()->setText(N("3,00"));
  entree(d.plus());
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.montant()->text(), N("8,00"));
  EXPECT_FALSE(d.plus()->isEnabled());
  entree(d.montant());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(f->prest[2].rembamo, Montant::DepuisCentimes(800));
  EXPECT_TRUE(ContientForcage5(*f, 2));
}

// Leaving the amount or the step puts the user's decimal separator in it;
// the step so written is the one kept.
TEST_F(Forcage, QuitterUneBoitePrendLeSeparateurDecimal) {
  InfosCompPresta infos(*f, ligne);
  FenetreInfosCompPresta d(infos, boites, ini);
  d.show();
  d.forcage()->click();
  for (QLineEdit* e : {d.montant(), d.pas()}) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, e == d.pas() ? QStringLiteral("2.50") : QStringLiteral("8.00"));
    d.annuler()->setFocus();
    // Moving the focus may deliver no FocusOut when the window is not active, so one is sent by
    // hand. If the box gets two, the second must leave 8,00 as it is.
    QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &sortie);
  }
  EXPECT_EQ(d.montant()->text(), N("8,00"));
  EXPECT_EQ(d.pas()->text(), N("2,50"));
  d.ok()->click();
  EXPECT_EQ(f->prest[2].rembamo, Montant::DepuisCentimes(800));
  EXPECT_EQ(LireTexte(ini, "FrmInfosCompPresta", "mtdefaut", {}), N("2,50"));
}

TEST(FenetreRPPS, UneSaisieRefuseeResteOuverteEtAnnulerNeChangeRien) {
  velorand::testing::ApplicationTests();
  DialoguesScriptees boites;
  auto f = std::make_unique<facture>();
  const QList<data::ElementListe> specialites{{N("(01)Médecine générale"), 1}, {N("(19)Chirurgie dentaire"), 19}};
  {
    SaisieRPPS s(*f, specialites);
    FenetreRPPS d(s, boites);
    d.show();
    EXPECT_EQ(d.windowTitle(), N("RPPS Prescripteur"));
    EXPECT_FALSE(d.specialite()->isVisible());
    EXPECT_EQ(d.structure()->maxLength(), 14);
    d.option(1)->click();
    EXPECT_EQ(d.windowTitle(), N("RPPS et spécialité Prescripteur"));
    EXPECT_TRUE(d.specialite()->isVisible());
    // Ten digits where an RPPS number has eleven, so OK refuses it.
    d.rpps()->setText(N("1234567890"));
    d.specialite()->setCurrentIndex(1);
    d.ok()->click();
    ASSERT_EQ(boites.questions().size(), 1u);
    EXPECT_EQ(boites.questions()[0].texte, N("Numéro RPPS invalide"));
    EXPECT_TRUE(d.isVisible());
    d.annuler()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The refused OK has recorded the speciality for the sheet.
    EXPECT_EQ(s.specialiteValidee, std::optional<qint16>(19));
  }
  EXPECT_FALSE(f->prescripteursalarie);
  EXPECT_TRUE(f->rppsprescripteur.isEmpty());
}

TEST(FenetreRPPS, UneStructureDeQuatorzeCaracteresEstRefuseePasCoupee) {
  velorand::testing::ApplicationTests();
  DialoguesScriptees boites;
  auto f = std::make_unique<facture>();
  // Its first eleven characters carry a right key: cut to eleven it would pass.
  const QString onze = N("1000012345") + QString::number(CleModulo10(N("10000123450")));
  // A precondition of the test: if the eleven-character prefix did not pass by itself, the refusal
  // below would not show that the whole entry is checked.
  ASSERT_GE(ControleNumeroIdentification(onze), 0);
  SaisieRPPS s(*f, {});
  FenetreRPPS d(s, boites);
  d.show();
  d.structure()->setFocus();
  // Eleven characters plus three make 14, exactly the box's maximum, so none may be dropped.
  for (const QChar c : onze + N("123")) {
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(d.structure(), &appui);
  }
  EXPECT_EQ(d.structure()->text(), onze + N("123"));
  d.ok()->click();
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, N("Clé identifications structure invalide"));
  EXPECT_TRUE(d.isVisible());
  // A dialog not yet closed already has Rejected as its result, so it is the visibility check that
  // shows it stayed open.
  EXPECT_NE(d.result(), QDialog::Accepted);
}

namespace {

// The window has no default button: Enter in the RPPS box checks nothing and
// shows no box; Escape is "&Annuler".
TEST(FenetreRPPS, EntreeNePresseAucunBoutonEtEchapAnnule) {
  velorand::testing::ApplicationTests();
  DialoguesScriptees boites;
  auto f = std::make_unique<facture>();
  SaisieRPPS s(*f, {{N("(01)Médecine générale"), 1}});
  FenetreRPPS d(s, boites);
  d.show();
  d.option(1)->click();
  // This number raises a box when OK is pressed, so an empty list of questions after Return proves
  // that OK was not.
  d.rpps()->setText(N("1234567890"));
  d.rpps()->setFocus();
  QTest::keyClick(d.rpps(), Qt::Key_Return);
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.ok()->isDefault());
  // Escape must cancel without checking the invalid number still in the box, hence the second look
  // at the questions.
  QTest::keyClick(d.rpps(), Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_TRUE(boites.questions().empty());
}

}  // namespace
