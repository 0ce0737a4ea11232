// The window MtCompManuel offscreen over the care sheet's working data: the
// acts listed and the first shown, an amount typed with the French digit row
// and recorded as forced, Escape that writes nothing.
#include "caresheet/fenetres/mtcompmanuel_qt.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "velorand_application.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// Sends one press per character with key code 0, so only the event's text says what was typed. No
// release follows.
void taper(QWidget* w, const QString& texte) {
  for (const QChar t : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(t));
    QApplication::sendEvent(w, &appui);
  }
}

class FenetreMtComp : public ::testing::Test {
 protected:
  FenetreMtComp() {
    lignesaisie& l = ctx.feuille.saisiefse[0];
    l.datesaisie = N("05/03/2026");
    l.prestasaisie = N("C");
    l.prestfac[0] = 1;
    prestation_facturee& a = ctx.feuille.facfse.prest[1];
    a.presta = N("C");
    a.montantpaye = Montant::DepuisCentimes(3000);
    a.baseremb = Montant::DepuisCentimes(2500);
    a.rembamo = Montant::DepuisCentimes(1750);
    c.Activer();
  }
  QLineEdit* boite(const char* nom) { return qobject_cast<QLineEdit*>(f.widget(N(nom))); }

  QApplication& app = velorand::testing::ApplicationTests();
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  ControleurMtCompManuel c{ctx};
  FenetreMtCompManuelQt f{ctx, c};
};

TEST_F(FenetreMtComp, UnMontantTapeSurLaRangeeDesChiffresEstEnregistreForce) {
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Définition manuelle des montants complémentaires"));
  auto* liste = qobject_cast<QListWidget*>(f.widget(N("Lactes")));
  ASSERT_EQ(liste->count(), 1);
  EXPECT_EQ(liste->item(0)->text(), N("05/03/2026 - C"));
  // 7,50 is baseremb less rembamo, 25,00 - 17,50. The 12,50 typed below therefore differs from the
  // amount shown at opening.
  EXPECT_EQ(boite("G1610C15")->text(), N("7,50"));
  EXPECT_TRUE(boite("G1610C10")->isReadOnly());
  QLineEdit* montant = boite("G1610C15");
  // The focus event is delivered directly, so the box gets it whether or not the offscreen
  // platform gives the window the focus.
  QFocusEvent entree(QEvent::FocusIn);
  QApplication::sendEvent(montant, &entree);
  montant->selectAll();
  montant->del();
  taper(montant, QString(QChar(u'&')) + QChar(u'\u00e9') + N(",5"));  // "12,5" on the French top row
  EXPECT_EQ(montant->text(), N("12.5"));  // the comma key gives the decimal point
  qobject_cast<QPushButton*>(f.widget(N("Command1")))->click();
  EXPECT_FALSE(f.isVisible());
  // 12.5 is stored as 1250 centimes, together with the forced flag and the "1" in forcageAMC.
  EXPECT_EQ(ctx.feuille.facfse.prest[1].rembcomp, Montant::DepuisCentimes(1250));
  EXPECT_TRUE(ctx.feuille.facfse.prest[1].rembcompforce);
  EXPECT_TRUE(ctx.feuille.facfse.prest[1].forcageAMC.contient(N("1")));
}

TEST_F(FenetreMtComp, EchapNEcritRien) {
  f.show();
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&f, &echap);
  // Escape ends the controller, yet the act keeps its default rembcomp: the amount shown at
  // opening is not written either.
  EXPECT_TRUE(c.terminee());
  EXPECT_FALSE(ctx.feuille.facfse.prest[1].rembcompforce);
  EXPECT_EQ(ctx.feuille.facfse.prest[1].rembcomp, Montant());
}

}  // namespace
