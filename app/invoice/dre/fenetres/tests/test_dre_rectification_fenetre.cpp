// The window DRErectification offscreen over a DRE's copy held in memory: the
// CCAM act listed once with its CCAM code, amounts typed and left (12.5,
// empty, negative, too long), the totals of group 1910 following, the save
// disabled above the insured person's share, undo, the member number in
// capitals, and the close box that abandons.
#include "../../tests/dre_test.h"
#include "common/tests/contexte_essai.h"

#include "common/dialogues_scriptees.h"
#include "invoice/dre/fenetres/dre_rectification_qt.h"
#include "velorand_application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace velorand;
using namespace velorand::invoice::dre;

namespace {

// One key press per character, so the box changes step by step as under a real keyboard. The key
// code is 0 because the line edit takes the character from the event's text.
void taper(QWidget* w, const QString& texte) {
  for (const QChar t : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(t));
    QApplication::sendEvent(w, &appui);
  }
}

class FenetreDRE : public ::testing::Test {
 protected:
  FenetreDRE() {
    std::vector<SSVbloc> g = test::GroupesDRE(1234);
    g.pop_back();  // the end marker
    copie.numero = 1234;
    copie.origine = g;
    copie.groupes = g;
    c.Afficher();
  }
  QLineEdit* boite(const char* nom) { return qobject_cast<QLineEdit*>(f.widget(N(nom))); }
  QPushButton* bouton(const char* nom) { return qobject_cast<QPushButton*>(f.widget(N(nom))); }
  QListWidget* liste() { return qobject_cast<QListWidget*>(f.widget(N("L1610"))); }
  // Types into the amount box of the act shown, then leaves it.
  void Montant(const QString& texte) {
    // The amount is committed by the loss of focus, not by the keystrokes, hence the pair of focus
    // events around the typing.
    QLineEdit* e = boite("G1610C15");
    QFocusEvent entree(QEvent::FocusIn), sortie(QEvent::FocusOut);
    QApplication::sendEvent(e, &entree);
    e->selectAll();
    e->del();
    // The model's text is emptied along with the box, so that typing nothing really tests an empty
    // amount and not the one shown before.
    c.modele().definirTexte(N("G1610C15"), QString());
    taper(e, texte);
    QApplication::sendEvent(e, &sortie);
  }
  // Reads the first group of this type in the copy itself: the tests compare what is stored, in
  // cents, as well as what the boxes show.
  QString Champ(int type, int n) {
    for (const SSVbloc& g : copie.groupes)
      if (g.typegroupe == type) return ChampDRE(g, n);
    return {};
  }

  // Declaration order matters: the application exists before any widget, the copy before the
  // controller that refers to it, and the controller before the window. Destruction runs the other
  // way, so the window can still clear the controller's callback.
  QApplication& app = velorand::testing::ApplicationTests();
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  CopieDRE copie;
  ControleurDRErectification c{boites, copie};
  FenetreDRErectification f{ctx, c};
};

TEST_F(FenetreDRE, LActeCCAMEstListeUneFoisAvecSonCode) {
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Saisie d'une DRE de rectification de la DRE No 1234"));
  // The copy's 1610, its 2100 and its 1620 give two items, since the 2100 replaces the entry of
  // the act before it.
  ASSERT_EQ(liste()->count(), 2);
  EXPECT_EQ(liste()->item(0)->text(), N("15/04/2026 - YYYY010"));
  EXPECT_EQ(liste()->item(1)->text(), N("15/04/2026 - IK"));
  EXPECT_EQ(boite("G1321C2")->text(), N("0012345678"));
  EXPECT_TRUE(boite("G1321C2")->isReadOnly());
  EXPECT_FALSE(boite("G1610C15")->isEnabled());
  EXPECT_FALSE(bouton("Command1")->isEnabled());
  EXPECT_FALSE(bouton("Command3")->isEnabled());
  liste()->setCurrentRow(0);
  EXPECT_EQ(boite("G1610C4")->text(), N("YYYY010"));
  EXPECT_EQ(boite("G1610C2")->text(), N("15/04/2026"));
  EXPECT_EQ(boite("G1610C12")->text(), N("26,50"));
  EXPECT_EQ(boite("G1610C15")->text(), N("7,95"));
  EXPECT_TRUE(boite("G1610C15")->isEnabled());
  liste()->setCurrentRow(1);
  EXPECT_EQ(boite("G1610C9")->text(), N("2"));
  // The coefficient box is emptied for acts other than 1610.
  EXPECT_EQ(boite("G1610C8")->text(), QString());
  EXPECT_EQ(boite("G1610C15")->text(), N("3,00"));
}

TEST_F(FenetreDRE, LesMontantsSaisisFontSuivreLesTotaux) {
  f.show();
  liste()->setCurrentRow(0);
  Montant(N("12.5"));
  EXPECT_EQ(boite("G1610C15")->text(), N("12,50"));
  EXPECT_EQ(Champ(1610, 15), N("1250"));
  // 1250 for the first act plus 300 for the second; the theoretical and the paid AMC totals
  // receive the same sum.
  EXPECT_EQ(Champ(1910, 5), N("1550"));
  EXPECT_EQ(Champ(1910, 6), N("1550"));
  // Above the insured person's share (10,95): red, no save.
  EXPECT_EQ(boite("G1910C5")->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_FALSE(bouton("Command1")->isEnabled());
  EXPECT_TRUE(bouton("Command3")->isEnabled());
  // The member number typed meanwhile does not offer the save either.
  taper(boite("G1321C3"), N("x"));
  EXPECT_FALSE(bouton("Command1")->isEnabled());
  Montant(QString());
  EXPECT_EQ(boite("G1610C15")->text(), N("0,00"));
  // "0,00" loses only its comma, so zero is stored as three digits.
  EXPECT_EQ(Champ(1610, 15), N("000"));
  EXPECT_EQ(Champ(1910, 5), N("300"));
  EXPECT_EQ(Champ(1910, 6), N("300"));
  EXPECT_NE(boite("G1910C5")->palette().color(QPalette::Text), QColor(Qt::red));
  // 3,00 is back under the share of 10,95, so saving is offered again.
  EXPECT_TRUE(bouton("Command1")->isEnabled());
  EXPECT_TRUE(boites.questions().empty());
}

// A third decimal: the program's half-up rounding, not the binary number's.
TEST_F(FenetreDRE, UnMontantATroisDecimalesArrondiAuCentimeSuperieur) {
  f.show();
  liste()->setCurrentRow(0);
  for (const auto& [saisi, affiche, centimes] : {std::tuple{"1.005", "1,01", "101"}, std::tuple{"2,675", "2,68", "268"},
                                                 std::tuple{"0.125", "0,13", "013"}, std::tuple{"4.004", "4,00", "400"}}) {
    SCOPED_TRACE(saisi);
    Montant(N(saisi));
    EXPECT_EQ(boite("G1610C15")->text(), N(affiche));
    EXPECT_EQ(Champ(1610, 15), N(centimes));
  }
  EXPECT_TRUE(boites.questions().empty());
}

TEST_F(FenetreDRE, UnMontantNegatifTropLongOuIllisibleEstRefuse) {
  f.show();
  liste()->setCurrentRow(0);
  // "100000" is a valid number but takes eight digits in cents, more than the field accepts; "abc"
  // is not a number at all.
  for (const char* saisi : {"-5", "100000", "abc"}) {
    SCOPED_TRACE(saisi);
    const std::size_t avant = boites.questions().size();
    Montant(N(saisi));
    ASSERT_EQ(boites.questions().size(), avant + 1);
    EXPECT_EQ(boites.questions().back().texte, N("Le montant saisi est invalide..."));
    EXPECT_EQ(boites.questions().back().titre, N("Velorand"));
    // The stored act and the total keep their loaded values: 795 + 300 = 1095.
    EXPECT_EQ(Champ(1610, 15), N("795"));
    EXPECT_EQ(Champ(1910, 5), N("1095"));
  }
  EXPECT_FALSE(c.modifiee());
}

TEST_F(FenetreDRE, AnnulerLesModificationsRestaureLaCopie) {
  f.show();
  liste()->setCurrentRow(1);
  Montant(N("1"));
  taper(boite("G1321C3"), N("z"));
  ASSERT_TRUE(bouton("Command3")->isEnabled());
  bouton("Command3")->click();
  // The amount typed had made this field 100 and the total 895; both come back from the original
  // groups.
  EXPECT_EQ(Champ(1620, 10), N("300"));
  EXPECT_EQ(Champ(1321, 3), N("adh1    "));
  EXPECT_EQ(Champ(1910, 5), N("1095"));
  // Undo reloads the list, so no act stays selected.
  EXPECT_EQ(liste()->currentRow(), -1);
  EXPECT_FALSE(bouton("Command1")->isEnabled());
  EXPECT_FALSE(bouton("Command3")->isEnabled());
  EXPECT_FALSE(c.terminee());
}

TEST_F(FenetreDRE, LeNumeroDAdherentEstEnregistreEnCapitalesSurHuitCaracteres) {
  f.show();
  boite("G1321C3")->selectAll();
  boite("G1321C3")->del();
  c.modele().definirTexte(N("G1321C3"), QString());
  taper(boite("G1321C3"), N("ab12"));
  // The loaded AMC total equals the insured person's share, 1095 each; equality does not block the
  // save.
  ASSERT_TRUE(bouton("Command1")->isEnabled());
  bouton("Command1")->click();
  EXPECT_EQ(Champ(1321, 3), N("AB12    "));
  EXPECT_TRUE(c.terminee());
  EXPECT_FALSE(c.abandonnee());
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FenetreDRE, LaCaseDeFermetureAbandonne) {
  f.show();
  liste()->setCurrentRow(0);
  Montant(N("1"));
  // Closing goes through the dialog's reject(), which ends the controller as abandoned.
  f.close();
  EXPECT_TRUE(c.terminee());
  EXPECT_TRUE(c.abandonnee());
}

}  // namespace
