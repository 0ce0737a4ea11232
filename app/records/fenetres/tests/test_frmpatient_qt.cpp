// The patient window under the offscreen platform: its two uses, a search
// typed and clicked, the list and the boxes following the model.
#include "records/fenetres/frmpatient_qt.h"
#include "records/fenetres/praticiens_qt.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/crochets_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "records/etat_dossiers.h"
#include "records/fenetres/tests/clavier_test.h"
#include "records/tests/dossiers_test.h"
#include "common/ajustement_ecran.h"
#include "velorand_application.h"
#include "velorand_ecran_essai.h"
#include "velorand/utf8_qt.h"
#include "velorand_clavier_essai.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;

namespace {

TEST(FenetreFrmPatient, RechercheEtFiche) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  t.patient({{N("nom"), N("DURAND")}, {N("prenom"), N("Paul")}, {N("regime"), N("1")}, {N("dnaiss"), QDate(1980, 2, 1)}});
  t.ctx.dossiers.ModeFichePatient = 0;
  FenetreFrmPatient f(t.ctx, nullptr);
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Mise à jour des patients"));
  auto* critrech = f.findChild<QLineEdit*>(N("critrech"));
  taper(critrech, N("dur"));
  f.findChild<QPushButton*>(N("Command1"))->click();
  auto* lispat = f.findChild<QListWidget*>(N("lispat"));
  ASSERT_EQ(lispat->count(), 1);
  EXPECT_EQ(lispat->currentRow(), 0);
  EXPECT_EQ(f.findChild<QLineEdit*>(N("Text(2)"))->text(), N("DURAND"));
  EXPECT_EQ(f.findChild<QLineEdit*>(N("Text(17)"))->text(), N("01"));
  // Digit keys of the French top row give digits in a digit box; a date typed as 8 digits is written out.
  auto* naissance = f.findChild<QLineEdit*>(N("Text(8)"));
  naissance->clear();
  taper(naissance, N("0102198&"));
  EXPECT_EQ(f.modele().fiche.text[8], N("01/02/1981"));
  EXPECT_EQ(naissance->text(), N("01/02/1981"));
  f.findChild<QPushButton*>(N("cann"))->click();
  EXPECT_FALSE(f.isVisible());
}

// Each kind of box of the sheet through the window: the digit boxes read the
// French digit row, the date boxes too and step (the keypad minus told by
// their key-down), the others take every key; a right press on the quality
// box shows its list, whose click writes the code; a double click on the
// regime box tells the recipient body.
TEST(FenetreFrmPatient, LesBoitesAuClavierEtALaSouris) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  t.patient({{N("nom"), N("DURAND")}, {N("prenom"), N("Paul")}, {N("regime"), N("1")}, {N("caissegest"), N("751")},
             {N("centregest"), N("0001")}});
  t.ctx.dossiers.ModeFichePatient = 0;
  FenetreFrmPatient f(t.ctx, nullptr);
  f.show();
  taper(f.findChild<QLineEdit*>(N("critrech")), N("dur"));
  f.findChild<QPushButton*>(N("Command1"))->click();
  ASSERT_EQ(f.findChild<QListWidget*>(N("lispat"))->currentRow(), 0);
  struct Cas {
    int boite;
    const char* avant;
    const char* touches;
    Qt::KeyboardModifiers mod;
    const char* apres;
  };
  for (const Cas& c : {Cas{6, "", "\u00e7'\u00e0&", Qt::NoModifier, "9401"},
                       Cas{15, "", "&\u00e9\"", Qt::NoModifier, "123"},
                       Cas{21, "", "&\u00e0&\u00e9\u00e9\u00e0\u00e9\u00e0", Qt::NoModifier, "10/12/2020"},
                       Cas{21, "10/12/2020", "+", Qt::NoModifier, "11/12/2020"},
                       Cas{22, "10/12/2020", "y", Qt::NoModifier, "10/12/2021"},
                       Cas{28, "10/12/2020", "-", Qt::KeypadModifier, "09/12/2020"},
                       Cas{29, "", "-", Qt::NoModifier, "6"},
                       Cas{2, "", "\u00e9&", Qt::NoModifier, "\u00e9&"}}) {
    auto* e = f.findChild<QLineEdit*>(QStringLiteral("Text(%1)").arg(c.boite));
    ASSERT_NE(e, nullptr) << c.boite;
    e->setText(N(c.avant));
    emit e->textEdited(e->text());
    e->setFocus();
    e->end(false);
    velorand::testing::Frapper(e, N(c.touches), c.mod);
    EXPECT_EQ(f.modele().fiche.text[c.boite], N(c.apres)) << c.boite << " " << c.touches;
    EXPECT_EQ(e->text(), N(c.apres)) << c.boite;
  }
  // The quality list, by a right press on its box.
  auto* qualite = f.findChild<QLineEdit*>(N("Text(27)"));
  auto* list1 = f.findChild<QListWidget*>(N("List1"));
  EXPECT_FALSE(list1->isVisible());
  QTest::mousePress(qualite, Qt::RightButton);
  EXPECT_TRUE(list1->isVisible());
  QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, list1->visualItemRect(list1->item(2)).center());
  EXPECT_EQ(qualite->text(), N("02"));
  EXPECT_FALSE(list1->isVisible());
  // The recipient body of the stored regime.
  const size_t avant = t.boites.questions().size();
  QTest::mouseDClick(f.findChild<QLineEdit*>(N("Text(17)")), Qt::LeftButton);
  EXPECT_EQ(t.boites.questions().size(), avant + 1);
}

// A saved place beyond the screen opens at its edge, in both record windows.
TEST(FenetreFrmPatient, UnePlaceHorsEcranRevientAuBord) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  for (const char* section : {"fpatient", "frmps"})
    for (const char* cle : {"top", "left"}) EcrireTexte(t.ctx.fichierinilocal, section, cle, N("9999999"));
  FenetreFrmPatient f(t.ctx, nullptr);
  EXPECT_EQ(f.pos(), QPoint(0, 0));
  FenetreFrmps p(t.ctx, nullptr);
  EXPECT_EQ(p.pos(), QPoint(0, 0));
}

TEST(FenetreFrmPatient, UsageSelection) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  t.ctx.dossiers.ModeFichePatient = 1;
  FenetreFrmPatient f(t.ctx, nullptr);
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Sélection des patients"));
  for (const char* b : {"nouveau", "modifier", "supprimer", "btdefaut"})
    EXPECT_FALSE(f.findChild<QPushButton*>(N(b))->isVisible()) << b;
  EXPECT_TRUE(f.findChild<QPushButton*>(N("cok"))->isVisible());
}

// The care sheet's back colour on the captions of the frames "Patient" and
// "Assuré(e)" only; the labels inside and the third frame keep the window's.
TEST(FenetreFrmPatient, CouleursDeLaFeuille) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  ASSERT_TRUE(EcrireTexte(t.ctx.espace.profil(N("velorand.ini")), "specia01", "couleurpg", N("255")));
  caresheet::ModeleFormsoin feuille;
  caresheet::ControleurFormsoin fs(t.ctx, feuille,
                                   std::make_unique<caresheet::CrochetsFormsoinSansAnalyseur>(t.ctx, feuille));
  fs.ChargerParamFeuille();
  fs.Load();
  fs.ConstruireFeuilleSoins();
  ASSERT_EQ(fs.disposition().at(N("Formsoin")).fond, 255);
  FenetreFrmPatient f(t.ctx, &fs);
  const QColor texte = f.palette().color(QPalette::WindowText);
  ASSERT_NE(texte, QColor(Qt::red));
  int vus = 0;
  for (QGroupBox* cadre : f.findChildren<QGroupBox*>()) {
    const bool colore = cadre->title() == N("Patient") || cadre->title() == N("Assuré(e)");
    EXPECT_EQ(cadre->palette().color(QPalette::WindowText), colore ? QColor(Qt::red) : texte) << cadre->title().toStdString();
    for (QLabel* l : cadre->findChildren<QLabel*>()) EXPECT_EQ(l->palette().color(QPalette::WindowText), texte);
    ++vus;
  }
  EXPECT_EQ(vus, 3);
}

// The diagnostic boxes exist out of sight and reach the model; the quality
// list's tooltip follows the highlighted entry.
TEST(FenetreFrmPatient, DiagnosticEtBulleQualites) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  FenetreFrmPatient f(t.ctx, nullptr);
  f.show();
  for (int i = 14; i <= 19; ++i) {
    auto* e = f.findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i));
    ASSERT_NE(e, nullptr) << i;
    EXPECT_FALSE(e->isVisible()) << i;
  }
  emit f.findChild<QLineEdit*>(N("Text1(19)"))->textEdited(N("G"));
  EXPECT_EQ(f.modele().diagnostic[5], N("G"));
  f.modele().diagnostic[3] = N("M");
  f.rafraichir();
  EXPECT_EQ(f.findChild<QLineEdit*>(N("Text1(17)"))->text(), N("M"));
  auto* list1 = f.findChild<QListWidget*>(N("List1"));
  list1->setCurrentRow(4);
  EXPECT_EQ(list1->toolTip(), LibellesQualites()[4]);
  EXPECT_EQ(f.modele().fiche.text[27], QString()) << "highlighting is not choosing";
  list1->setCurrentRow(7);
  EXPECT_EQ(list1->toolTip(), LibellesQualites()[7]);
}

// On a screen of 1024 × 768 or 1366 × 768, the program's fitting on, the
// maintenance window with a patient shown lies inside the screen's free area,
// and every button of it shows whole there (none cut or scrolled away): the
// sheet scrolls instead.
class EcranFrmPatient : public ::testing::TestWithParam<QSize> {};

TEST_P(EcranFrmPatient, ChaqueBoutonResteSurLEcran) {
  const QSize ecran = GetParam();
  if (velorand::testing::RejoueSurUnEcran(ecran.width(), ecran.height())) return;
  velorand::testing::ApplicationTests();
  InstallerAjustementEcran();
  ContexteDossiers t;
  t.patient({{N("nom"), N("MARTIN")}, {N("prenom"), N("Paul")}, {N("adresse"), N("1 RUE VIEILLE")}, {N("regime"), N("1")}});
  t.ctx.dossiers.ModeFichePatient = 0;
  FenetreFrmPatient f(t.ctx, nullptr);
  f.show();
  QApplication::processEvents();
  const QRect zone = f.screen()->availableGeometry();
  ASSERT_EQ(zone.size(), ecran) << "the test's screen";
  f.findChild<QPushButton*>(N("Command1"))->click();
  QApplication::processEvents();
  EXPECT_TRUE(zone.contains(f.frameGeometry())) << f.frameGeometry().width() << " × " << f.frameGeometry().height();
  int vus = 0;
  for (QPushButton* b : f.findChildren<QPushButton*>()) {
    if (!b->isVisible()) continue;
    ++vus;
    const QRect place(b->mapToGlobal(QPoint(0, 0)), b->size());
    EXPECT_TRUE(zone.contains(place)) << b->objectName().toStdString();
    EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << b->objectName().toStdString() << " cut or scrolled away";
  }
  EXPECT_EQ(vus, 8);
  auto* d = f.findChild<QScrollArea*>(N("defilementFiche"));
  // At 1366 the sheet shows its whole width; at 1024 its right column scrolls into view.
  ASSERT_NE(d, nullptr);
  if (ecran.width() >= 1366) {
    EXPECT_FALSE(d->horizontalScrollBar()->isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(Tailles, EcranFrmPatient, ::testing::Values(QSize(1024, 768), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                           return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

}  // namespace
