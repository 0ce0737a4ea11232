// choixconvention under offscreen: the close box, OK without a click, the
// designed widths, the layout written back.
#include "rules/complementaires/tests/complementaires_test.h"
#include "rules/fenetres/complementaires_choix_convention_qt.h"

#include "common/profil.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

class FenetreChoix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because QApplication keeps references to argc and argv for its whole life. The
    // application is created once and never deleted, and one that already exists is reused.
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  // Row i gets number 10 * i, signatory SIGi and contract CTi, so three rows are numbered 10, 20
  // and 30. Row 2 alone has a blank agreement type, which the list must show as an empty cell.
  QList<Convention> Lignes(int n) {
    QList<Convention> r;
    for (int i = 1; i <= n; ++i) {
      Convention c;
      c.numero = 10 * i;
      c.identsignataire = N("SIG") + QString::number(i);
      c.numcontrat = N("CT") + QString::number(i);
      c.typeaccord = i == 2 ? N(" ") : N("T");
      r << c;
    }
    return r;
  }
  FeuilleComplementaire f;
};

TEST_F(FenetreChoix, UneLigneEtLaCaseDeFermeture) {
  ChoixConvention c(f.ctx);
  EXPECT_EQ(c.remplirlistecomp(Lignes(1), QString()), 1);
  FenetreChoixConventionQt w(c);
  EXPECT_EQ(w.windowTitle(), N("Choix convention complémentaire"));
  EXPECT_EQ(w.liste()->topLevelItem(0)->text(3), N("TP"));
  w.close();
  // With a single row, closing the window still chooses it.
  EXPECT_EQ(f.ctx.complementaires.numeroconventionchoisie, 10);
}

TEST_F(FenetreChoix, PlusieursLignesEtLaCaseDeFermeture) {
  ChoixConvention c(f.ctx);
  EXPECT_EQ(c.remplirlistecomp(Lignes(3), QString()), 3);
  FenetreChoixConventionQt w(c);
  EXPECT_EQ(w.liste()->topLevelItem(1)->text(3), QString());  // a blank typeaccord
  w.close();
  // With several rows the close box chooses none: 0, where OK would take the first row.
  EXPECT_EQ(f.ctx.complementaires.numeroconventionchoisie, 0);
}

TEST_F(FenetreChoix, OKSansClicPrendLaPremiereLigneEtAnnuler) {
  {
    ChoixConvention c(f.ctx);
    c.remplirlistecomp(Lignes(3), QString());
    FenetreChoixConventionQt w(c);
    w.boutonOK()->click();
    EXPECT_EQ(f.ctx.complementaires.numeroconventionchoisie, 10);
    EXPECT_EQ(f.ctx.complementaires.contratconventionchoisie, N("CT1"));
  }
  ChoixConvention c(f.ctx);
  c.remplirlistecomp(Lignes(3), QString());
  FenetreChoixConventionQt w(c);
  w.liste()->setCurrentItem(w.liste()->topLevelItem(2));
  // setCurrentItem does not emit itemClicked, so the test emits it to act as the mouse click.
  emit w.liste()->itemClicked(w.liste()->topLevelItem(2), 0);
  EXPECT_EQ(c.ligneselectionnee(), 3);
  w.boutonAnnuler()->click();
  // The block above left 10 and CT1 on the same sheet, so these checks show that cancelling clears
  // an earlier choice.
  EXPECT_EQ(f.ctx.complementaires.numeroconventionchoisie, 0);
  EXPECT_TRUE(f.ctx.complementaires.contratconventionchoisie.isEmpty());
}

TEST_F(FenetreChoix, LargeursEtDispositionEcrite) {
  const QString& ini = f.ctx.fichierinilocal;
  // col1width 0: the designed widths, whatever the other keys say.
  f.Ini("");
  EcrireTexte(ini, "choixconvention", "col1width", N("0"));
  EcrireTexte(ini, "choixconvention", "col2width", N("4500"));
  {
    ChoixConvention c(f.ctx);
    EXPECT_FALSE(c.disposition().colonnes);
    // The 4500 written under col2width is ignored because col1width is 0.
    EXPECT_EQ(c.disposition().largeurs[1], ChoixConvention::largeursDessin()[1]);
    c.remplirlistecomp(Lignes(2), QString());
    FenetreChoixConventionQt w(c);
    w.show();
    w.move(300, 200);
    w.resize(700, 180);
    // The button keeps its distance from the right edge: 700 pixels are 10500 twips, less 1800
    // leaves 8700, so x is 580.
    EXPECT_EQ(w.boutonOK()->x(), (700 * 15 - 1800) / 15);
    w.liste()->setColumnWidth(4, 90);
    w.boutonOK()->click();
  }
  EXPECT_EQ(LireEntier(ini, "choixconvention", "width", 0), 700 * 15);
  // Keys count columns from 1 and hold twips: column index 4 is col5width, and 90 pixels are
  // written as 1350.
  EXPECT_EQ(LireEntier(ini, "choixconvention", "col5width", 0), 90 * 15);
  EXPECT_GT(LireEntier(ini, "choixconvention", "col1width", 0), 0);
  // Now the kept widths are used; a missing column key gives 0.
  SupprimerCle(ini, "choixconvention", "col6width");
  ChoixConvention c(f.ctx);
  // Closing with OK wrote a col1width above 0, which switches the stored widths on.
  EXPECT_TRUE(c.disposition().colonnes);
  EXPECT_EQ(c.disposition().largeurs[4], 90 * 15);
  EXPECT_EQ(c.disposition().largeurs[5], 0);
}

}  // namespace

namespace {

// Down twice from the first row, then Enter: the number and the contract of
// the row the user sees selected go on the sheet, as a click would give them.
TEST_F(FenetreChoix, LeClavierChoisitLaLigneQueOKPrend) {
  ChoixConvention c(f.ctx);
  c.remplirlistecomp(Lignes(3), QString());
  FenetreChoixConventionQt w(c);
  w.show();
  QTreeWidget* l = w.liste();
  l->setFocus();
  // The first row is current at the start, so two presses lead to index 2, the row numbered 30. No
  // click signal is sent here: the choice has to follow the current row.
  QTest::keyClick(l, Qt::Key_Down);
  QTest::keyClick(l, Qt::Key_Down);
  ASSERT_EQ(l->currentItem(), l->topLevelItem(2));
  ASSERT_TRUE(l->topLevelItem(2)->isSelected());
  // Enter in the list acts as OK and closes the window.
  QTest::keyClick(l, Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(f.ctx.complementaires.numeroconventionchoisie, 30);
  EXPECT_EQ(f.ctx.complementaires.contratconventionchoisie, N("CT3"));
}

}  // namespace
