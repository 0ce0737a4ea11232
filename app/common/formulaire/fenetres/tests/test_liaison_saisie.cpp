// What the binding gives every box of a kind, typed offscreen into the real
// widgets: the digit row, capitals and date stepping a box declares, the
// keypad minus of a date box, Backspace and Delete raising KeyPress, a combo
// with typing, the text selected on entry, the form's tab order, and Enter
// on a focused button pressing that button (elsewhere the default one).
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/formulaire/fenetres/liaison_qt.h"
#include "velorand_application.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "velorand_clavier_essai.h"
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velorand {
namespace {

// Controls are added before anything is declared on them, because definirSaisie and
// definirParDefaut refuse a name the model does not hold yet.
class ModeleSaisies : public ModeleFormulaire {
 public:
  ModeleSaisies() : ModeleFormulaire({N("saisies")}) {
    using G = GenreControle;
    for (const char* n : {"libre", "nombre", "code", "date", "choisi"}) ajouter({N(n), G::Texte});
    // The empty braces stand for parent, caption, hint and place; true is the visibility, spelled
    // out only to reach the two list items after it.
    ajouter({N("combo"), G::Combo, {}, {}, {}, {}, true, {N("ABCD001"), N("ABCD002")}});
    ajouter({N("ok"), G::Bouton, {}, N("&OK")});
    ajouter({N("annuler"), G::Bouton, {}, N("&Annuler")});
    definirSaisie(N("nombre"), saisie::Chiffres);
    definirSaisie(N("code"), saisie::Chiffres | saisie::Majuscules);
    definirSaisie(N("date"), saisie::Date);
    definirSaisie(N("choisi"), saisie::Selection);
    definirSaisie(N("combo"), saisie::Combo);
    definirParDefaut(N("ok"));
    // The design order is libre, nombre, code. Putting code first here means that a Tab order
    // taken from the creation of the widgets would fail the test.
    definirOrdreTabulation({N("code"), N("libre"), N("nombre")});
  }
};

// creer() runs before the layout loop, which asks the binding for each control's widget by name.
class FenetreSaisies : public QDialog {
 public:
  FenetreSaisies(ContexteApplication& ctx, ModeleSaisies& m) : liaison_(ctx, m, this) {
    setObjectName(QStringLiteral("essaiSaisies"));
    liaison_.creer();
    auto* l = new QVBoxLayout(this);
    for (const QString& nom : m.noms()) l->addWidget(liaison_.widget(nom));
  }
  QWidget* w(const char* nom) const { return liaison_.widget(N(nom)); }

 private:
  LiaisonQt liaison_;
};

class LiaisonSaisie : public ::testing::Test {
 protected:
  // Handlers are bound before the window is shown. The test stops here if the window does not
  // become active, since Qt gives keyboard focus only to widgets of an active window.
  void SetUp() override {
    m.brancher(N("ok"), Evenement::Click, [this] { clics << N("ok"); });
    m.brancher(N("annuler"), Evenement::Click, [this] { clics << N("annuler"); });
    m.brancher(N("combo"), Evenement::Change, [this] { changes << m.c(N("combo")).texte; });
    m.brancherTouche(N("libre"), [this](const QString&, int& t) { tapees << t; });
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  }
  // The box focused, emptied, then the keys.
  QString taper(const char* nom, const QString& avant, const QString& cles) {
    auto* e = qobject_cast<QLineEdit*>(f.w(nom));
    e->setFocus();
    m.definirTexte(N(nom), avant);
    e->setCursorPosition(static_cast<int>(avant.size()));
    velorand::testing::Frapper(e, cles);
    EXPECT_EQ(e->text(), m.c(N(nom)).texte) << nom;
    return m.c(N(nom)).texte;
  }

  // The declaration order matters: the application exists before any widget, and f, which is built
  // from ctx and m, comes after both and is destroyed before them.
  QApplication& app = velorand::testing::ApplicationTests();
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  ModeleSaisies m;
  FenetreSaisies f{ctx, m};
  QStringList clics, changes;
  QList<int> tapees;
};

// In the code box, é becomes 2 before capitals are applied, hence ZZLP2. A month step from 31
// January 2024 stops at 29 February, the last day of that month. With an empty date box there is
// nothing to step, so the minus key goes through the digit row and gives 6.
TEST_F(LiaisonSaisie, ChaqueBoiteTraiteLesTouchesSelonSonGenre) {
  struct Cas {
    const char* boite;
    const char* avant;
    const char* touches;
    const char* apres;
  };
  const Cas cas[] = {
      {"nombre", "", "&é\"'(-è_çà", "1234567890"},
      {"nombre", "", "=;:", "+./"},
      {"code", "", "zzlpé", "ZZLP2"},
      {"libre", "", "&é", "&é"},
      {"date", "15/04/2024", "+", "16/04/2024"},
      {"date", "15/04/2024", "n", "15/03/2024"},
      {"date", "15/04/2024", "y", "15/04/2025"},
      {"date", "31/01/2024", "m", "29/02/2024"},
      {"date", "", "&é/", "12/"},
      {"date", "", "-", "6"},
      {"date", "1/", "=", "1/+"},  // no date: the key is typed
  };
  // The cases share one window and its boxes, so each starting text also wipes what the previous
  // case left.
  for (const Cas& c : cas) EXPECT_EQ(taper(c.boite, N(c.avant), N(c.touches)), N(c.apres)) << c.boite << " " << c.touches;
}

TEST_F(LiaisonSaisie, LeMoinsDuPaveNumeriqueRecule) {
  auto* date = qobject_cast<QLineEdit*>(f.w("date"));
  date->setFocus();
  m.definirTexte(N("date"), N("15/04/2024"));
  QTest::keyClick(date, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(m.c(N("date")).texte, N("14/04/2024"));
  // The digit row's minus after it is a 6 again.
  m.definirTexte(N("date"), QString());
  // Same key without the keypad modifier: each KeyDown of a date box rewrites the recorded flag,
  // so the earlier keypad press must not leak into this one.
  QTest::keyClick(date, Qt::Key_Minus);
  EXPECT_EQ(m.c(N("date")).texte, N("6"));
}

TEST_F(LiaisonSaisie, RetourArriereEtSupprComptentCommeFrappe) {
  taper("libre", N("abc"), N("d"));
  auto* e = qobject_cast<QLineEdit*>(f.w("libre"));
  QTest::keyClick(e, Qt::Key_Backspace);
  e->setCursorPosition(0);
  QTest::keyClick(e, Qt::Key_Delete);
  // The text goes abcd, abc, then bc once Delete is pressed at position 0. Setting abc through the
  // model adds nothing to the list, as it is not a key.
  EXPECT_EQ(tapees, (QList<int>{'d', clavier::Retour, clavier::SupprTapee}));
  EXPECT_EQ(m.c(N("libre")).texte, N("bc"));
}

TEST_F(LiaisonSaisie, LaListeAvecSaisiePrendLeTexteTape) {
  auto* b = qobject_cast<QComboBox*>(f.w("combo"));
  ASSERT_TRUE(b->isEditable());
  b->setFocus();
  velorand::testing::Frapper(b, N("ZZ"));
  EXPECT_EQ(m.c(N("combo")).texte, N("ZZ"));
  // One Change for each key, with the text typed so far, not a single one at the end.
  EXPECT_EQ(changes, (QStringList{N("Z"), N("ZZ")}));
  // A line chosen still is the combo's.
  m.definirIndex(N("combo"), 1);
  EXPECT_EQ(b->currentText(), N("ABCD002"));
}

TEST_F(LiaisonSaisie, LeTexteEstSelectionneALEntree) {
  m.definirTexte(N("choisi"), N("0,00"));
  auto* e = qobject_cast<QLineEdit*>(f.w("choisi"));
  // The click lands near the left edge, where it would normally just place the caret. Pending
  // events are run afterwards, so that anything the click queued is done before the selection is
  // read.
  QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(2, e->height() / 2));
  QApplication::processEvents();
  EXPECT_TRUE(e->hasFocus());
  EXPECT_EQ(e->selectedText(), N("0,00"));
  // A box that declares nothing keeps the caret where the click put it.
  m.definirTexte(N("libre"), N("abc"));
  auto* l = qobject_cast<QLineEdit*>(f.w("libre"));
  QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(2, l->height() / 2));
  QApplication::processEvents();
  EXPECT_TRUE(l->selectedText().isEmpty());
}

TEST_F(LiaisonSaisie, TabSuitLOrdreDuFormulaire) {
  f.w("code")->setFocus();
  QTest::keyClick(f.w("code"), Qt::Key_Tab);
  // The focus is read from the model, so this also checks that the binding reports focus moves to
  // it.
  EXPECT_EQ(m.focus(), N("libre"));
  QTest::keyClick(f.w("libre"), Qt::Key_Tab);
  EXPECT_EQ(m.focus(), N("nombre"));
}

TEST_F(LiaisonSaisie, EntreePresseLeBoutonQuiALeFocusSinonLeBoutonParDefaut) {
  EXPECT_TRUE(qobject_cast<QPushButton*>(f.w("ok"))->isDefault());
  f.w("annuler")->setFocus();
  QTest::keyClick(f.w("annuler"), Qt::Key_Return);
  // Exactly one entry is expected: the default button must not be clicked as well.
  EXPECT_EQ(clics, QStringList{N("annuler")});
  clics.clear();
  f.w("nombre")->setFocus();
  QTest::keyClick(f.w("nombre"), Qt::Key_Return);
  EXPECT_EQ(clics, QStringList{N("ok")});
  clics.clear();
  f.w("ok")->setFocus();
  // The keypad's Enter is a separate Qt key from Return. Here the button is both focused and
  // default, and must still be clicked once only.
  QTest::keyClick(f.w("ok"), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(clics, QStringList{N("ok")});
}

}  // namespace
}  // namespace velorand
