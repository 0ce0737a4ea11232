// The care-pathway settings windows under the offscreen platform: their
// geometry, a user's typing and clicks reaching the controllers, OK and the
// close box of Formoptps1.
#include "rules/fenetres/parcours_fenetres.h"

#include "../../parcours/tests/parcours_test.h"
#include "fenetres_test.h"
#include "velorand_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;
using namespace velorand::rules::test;

namespace {

// Each test puts its script in `action` before opening a window, and the destructor empties it so
// that one test's script cannot run against the next test's window. `app` is declared before `f`,
// so the QApplication exists by the time the fixture's data is built.
class Fenetres : public ::testing::Test {
 protected:
  Fenetres() { f.ctx.services.regles.essaiFenetres = &essai; }
  ~Fenetres() override { action = nullptr; }
  QApplication& app = velorand::testing::ApplicationTests();
  FeuilleParcours f;
};

TEST_F(Fenetres, Formoptps1DatesTapeesEtOk) {
  OptionsRowPraticien row;
  // Speciality 01 shows the taller layout: Frame3 sits at 1870 / 15 = 124 pixels (integer
  // division), against 60 for speciality 05 in the next test.
  row.specialite = N("01");
  PraticienCourant p;
  action = [](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), N("Options praticien"));
    // The design's size, and below it the line saying why the window asks.
    QLabel* pourquoi = enfant<QLabel>(d, "pourquoi");
    ASSERT_TRUE(pourquoi);
    EXPECT_TRUE(pourquoi->text().contains(N("parcours de soins")) && pourquoi->text().contains(N("Fichier › Praticiens")));
    EXPECT_EQ(pourquoi->y(), 218);
    // The height follows the text: the label starts at 218, takes whatever height its wording
    // needs, and 6 pixels remain below it.
    EXPECT_EQ(d->size(), QSize(461, 218 + pourquoi->height() + 6));
    // Every caption whole.
    for (QCheckBox* c : d->findChildren<QCheckBox*>())
      EXPECT_GE(c->width(), c->sizeHint().width()) << c->text().toStdString();
    EXPECT_EQ(enfant<QGroupBox>(d, "Frame3")->y(), 1870 / 15);
    enfant<QCheckBox>(d, "Check2")->click();
    QLineEdit* t = enfant<QLineEdit>(d, "Text1");
    ASSERT_TRUE(t->isVisible());
    // Eight bare digits go in; the field supplies the slashes itself.
    taper(t, N("15032021"));
    EXPECT_EQ(t->text(), N("15/03/2021"));
    taper(t, N("+"));  // a day later, the key swallowed
    EXPECT_EQ(t->text(), N("16/03/2021"));
    enfant<QPushButton>(d, "Command1")->click();
  };
  // True means the window was left through Command1. The card then carries the date as the "+" key
  // left it, 16/03/2021, and not the one first typed.
  ASSERT_TRUE(AfficherFormoptps1(f.ctx, row, p, nullptr));
  EXPECT_EQ(p.optioncoordinationpraticien, N("N"));
  EXPECT_EQ(p.datepreminstallpraticien, N("16/03/2021"));
  // An empty string passes as well as a null one, since Qt's comparison treats them as equal.
  EXPECT_EQ(p.dateinstallsmpraticien, QString());
}

// The script ticks Check1 and ends without pressing Command1. The false result and the option
// still at "O" show that edits stay in the window until they are confirmed.
TEST_F(Fenetres, Formoptps1FermeeParSaCaseNeDonneRien) {
  OptionsRowPraticien row;
  row.specialite = N("05");
  PraticienCourant p;
  p.optioncoordinationpraticien = N("O");
  action = [](QDialog* d) {
    EXPECT_FALSE(enfant<QGroupBox>(d, "Frame2")->isVisible());
    EXPECT_EQ(enfant<QGroupBox>(d, "Frame3")->y(), 905 / 15);
    enfant<QCheckBox>(d, "Check1")->click();
  };
  EXPECT_FALSE(AfficherFormoptps1(f.ctx, row, p, nullptr));
  EXPECT_EQ(p.optioncoordinationpraticien, N("O"));
}

TEST_F(Fenetres, LaFenetreSpecialitesAppliqueLaSaisie) {
  action = [](QDialog* d) {
    // 459 by 293 pixels once the twips are divided by 15.
    EXPECT_EQ(d->size(), QSize(6885 / 15, 4395 / 15));
    auto* liste = enfant<QListWidget>(d, "List1");
    EXPECT_EQ(liste->item(0)->text(), N("   Toutes spécialités"));
    EXPECT_TRUE(liste->currentItem()->text().startsWith(N("01 ")));
    auto* appliquer = enfant<QPushButton>(d, "Command2");
    // Command2 follows pending changes: disabled on opening, enabled by typing, and disabled again
    // once a refused entry has been replaced by the stored value.
    EXPECT_FALSE(appliquer->isEnabled());
    taper(enfant<QLineEdit>(d, "Text1"), N("30"));
    EXPECT_TRUE(appliquer->isEnabled());
    appliquer->click();
    // The applied value is shown again in its stored form, with a decimal comma and two places.
    EXPECT_EQ(enfant<QLineEdit>(d, "Text1")->text(), N("30,00"));
    // Letters as a duration: refused, the stored value shown again.
    taper(enfant<QLineEdit>(d, "Text1"), N("ab"));
    appliquer->click();
    EXPECT_EQ(enfant<QLineEdit>(d, "Text1")->text(), N("30,00"));
    EXPECT_FALSE(appliquer->isEnabled());
    // The direct-access range ticked with both ages empty: 0 and 999.
    enfant<QCheckBox>(d, "Check2")->click();
    // Clearing both fields makes the ages empty whatever ticking Check2 may have put there, so 0
    // and 999 have to come from the apply.
    enfant<QLineEdit>(d, "Text3")->clear();
    enfant<QLineEdit>(d, "Text4")->clear();
    ASSERT_TRUE(appliquer->isEnabled());
    appliquer->click();
    EXPECT_EQ(enfant<QLineEdit>(d, "Text3")->text(), N("0"));
    EXPECT_EQ(enfant<QLineEdit>(d, "Text4")->text(), N("999"));
    enfant<QPushButton>(d, "Command1")->click();
  };
  // Run before the window opens: with both ages Null at the start, the 0 and 999 read back below
  // can only have been written by the window.
  f.Executer(N("update specialites set excluparc = 0, adsagemin = null, adsagemax = null where code = 1"));
  AfficherFrmparspecia(f.ctx, f.ctx.cartes.cps, nullptr);
  QSqlQuery q = f.ctx.bases->executer(N("select durval from T18 where contexte = 1 and specialite = 1"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toDouble(), 30.0);
  q = f.ctx.bases->executer(N("select adsagemin, adsagemax from specialites where code = 1"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
  EXPECT_EQ(q.value(1).toInt(), 999);
  // Exactly one message: the refused "ab" raised it, and neither the valid duration nor the empty
  // ages added another.
  ASSERT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_EQ(f.dialogues.questions()[0].texte, N("Entrez une durée valide pour le contexte particulier"));
}

TEST_F(Fenetres, FenetreCriteresDExclusionNouvelleLigne) {
  action = [](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), N("Critères d'exclusion du parcours de soins"));
    // Command2 starts a new line and locks the list, so the selection cannot move while the fields
    // are being filled; Command3 stores the line and unlocks it.
    enfant<QPushButton>(d, "Command2")->click();
    EXPECT_FALSE(enfant<QListWidget>(d, "List1")->isEnabled());
    taper(enfant<QLineEdit>(d, "Text8"), N("Mutuelle X"));
    taper(enfant<QLineEdit>(d, "Text1"), N("123"));  // two characters at most
    EXPECT_EQ(enfant<QLineEdit>(d, "Text1")->text(), N("12"));
    enfant<QPushButton>(d, "Command3")->click();
    EXPECT_TRUE(enfant<QListWidget>(d, "List1")->isEnabled());
    EXPECT_EQ(enfant<QListWidget>(d, "List1")->count(), 1);
  };
  AfficherFrmparexclusitu(f.ctx, nullptr);
  QSqlQuery q = f.ctx.bases->executer(N("select regime, libelle from T152"));
  ASSERT_TRUE(q.next());
  // The regime is read back as the number 12, the third typed character having been dropped by the
  // field.
  EXPECT_EQ(q.value(0).toInt(), 12);
  EXPECT_EQ(q.value(1).toString(), N("Mutuelle X"));
}

TEST_F(Fenetres, LaFenetreImportNAPasDeCaseDeFermeture) {
  action = [](QDialog* d) {
    // Without the close hint the title bar offers no close box, so the script leaves through
    // Command1.
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d->size(), QSize(6540 / 15, 1695 / 15));
    EXPECT_EQ(enfant<QPushButton>(d, "Command2")->text(), N("Importer"));
    enfant<QPushButton>(d, "Command1")->click();
  };
  AfficherFrmimpconf(f.ctx, nullptr);
}

}  // namespace
