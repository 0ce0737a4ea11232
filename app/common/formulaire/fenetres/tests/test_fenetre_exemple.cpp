// A small form as every new form is made (app/README.md): its model (the
// controls), its controller (the handlers), its thin window (LiaisonQt and a
// layout), driven offscreen as a user would: typed keys, clicks, the line
// chosen, focus; the model's changes shown in the widgets; an error of a
// handler reported while the window goes on.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/formulaire/fenetres/liaison_qt.h"
#include "velorand_application.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velorand {
namespace {

// The model: the controls of the design.
class ModeleRecherche : public ModeleFormulaire {
 public:
  // Each entry gives a name, a kind, the parent's name and a caption. An empty parent puts the
  // control on the window; the two options name Frame1, which makes them one group.
  ModeleRecherche() : ModeleFormulaire({N("recherche")}) {
    using G = GenreControle;
    ajouter({N("Label1"), G::Etiquette, {}, N("Nom")});
    ajouter({N("Text1"), G::Texte, {}, {}});
    ajouter({N("Check1"), G::Case, {}, N("Patients archivés")});
    ajouter({N("Frame1"), G::Cadre, {}, N("Tri")});
    ajouter({N("Option1"), G::Option, N("Frame1"), N("Par nom")});
    ajouter({N("Option2"), G::Option, N("Frame1"), N("Par date")});
    ajouter({N("List1"), G::Liste, {}, {}});
    ajouter({N("Command1"), G::Bouton, {}, N("&OK")});
  }
};

// The controller: every rule of the form, no widget.
class ControleurRecherche {
 public:
  // The handlers are tied to the model's events, not to widgets, so the same rules run whether a
  // change comes from the user or from the code.
  ControleurRecherche() {
    m_.activer(N("Command1"), false);
    m_.brancher(N("Text1"), Evenement::Change, [this] { chercher(); });
    m_.brancher(N("Check1"), Evenement::Click, [this] { chercher(); });
    m_.brancher(N("Text1"), Evenement::LostFocus, [this] { ++sorties; });
    // An index of -1 means no line chosen, and the button stays disabled.
    m_.brancher(N("List1"), Evenement::Click, [this] { m_.activer(N("Command1"), m_.c(N("List1")).index >= 0); });
    m_.brancher(N("Command1"), Evenement::Click, [this] { choisi = m_.c(N("List1")).texte; });
  }
  ModeleRecherche& modele() { return m_; }
  QString choisi;
  int sorties = 0;

 private:
  // Lists the names that start with the typed text, whatever its case: "du" becomes "DU" and finds
  // DUPONT and DURAND, and DUMAS too when Check1 is ticked. An empty text lists nothing.
  void chercher() {
    const QString debut = m_.c(N("Text1")).texte.toUpper();
    // Thrown before the list is touched, so a failed search leaves the former result in place.
    if (debut == N("?")) throw Erreur(numeros::ErreurInattendue, N("Recherche impossible"));
    QStringList noms{N("DUPONT Anne"), N("DURAND Paul")};
    if (m_.estCoche(N("Check1"))) noms << N("DUMAS Léon");
    m_.viderListe(N("List1"));
    for (const QString& n : noms)
      if (!debut.isEmpty() && n.startsWith(debut)) m_.ajouterElement(N("List1"), n);
    // Red marks a search without result, an empty text included.
    m_.definirRouge(N("Text1"), m_.c(N("List1")).elements.isEmpty());
    // The list has just been rebuilt, so the line chosen before no longer counts and a new choice
    // must enable the button.
    m_.activer(N("Command1"), false);
  }
  ModeleRecherche m_;
};

// The thin window: the binding and a layout.
class FenetreRecherche : public QDialog {
 public:
  FenetreRecherche(ContexteApplication& ctx, ControleurRecherche& c) : liaison_(ctx, c.modele(), this) {
    // Before creer(), which compares parents with this name and uses it to find the window's
    // conventions.
    setObjectName(QStringLiteral("essaiRecherche"));
    liaison_.creer();
    auto* l = new QVBoxLayout(this);
    // Frame1's options are left out here; they go in the frame's own layout below, otherwise they
    // would be taken out of it.
    for (const QString& nom : c.modele().noms())
      if (c.modele().c(nom).parent.isEmpty()) l->addWidget(liaison_.widget(nom));
    auto* cadre = new QVBoxLayout(liaison_.widget(N("Frame1")));
    cadre->addWidget(liaison_.widget(N("Option1")));
    cadre->addWidget(liaison_.widget(N("Option2")));
  }
  template <class T>
  T* w(const char* nom) const {
    // Null when the control has no widget or the widget is not a T, so a test must ask for the
    // right class.
    return qobject_cast<T*>(liaison_.widget(N(nom)));
  }

 private:
  LiaisonQt liaison_;
};

void taper(QWidget* w, const QString& texte) {
  for (const QChar t : texte) {
    // The key code is 0 and only the text is set, so CodeToucheBas() gives 0: no KeyDown is
    // raised, just the KeyPress and the typing. sendEvent() returns once the event is handled, so
    // the model can be read right after.
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(t));
    QApplication::sendEvent(w, &appui);
  }
}

// The order of the members matters: the application exists before any widget, and the window,
// declared after the controller, is destroyed before it, while the model its binding detaches from
// still lives.
class FenetreExemple : public ::testing::Test {
 protected:
  QApplication& app = velorand::testing::ApplicationTests();
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ControleurRecherche controleur;
  FenetreRecherche f{ctx, controleur};
  ModeleRecherche& m = controleur.modele();
};

TEST_F(FenetreExemple, LesGestesDeLUtilisateurAtteignentLeModeleEtSesChangementsLesControles) {
  f.show();
  EXPECT_EQ(f.w<QLabel>("Label1")->text(), N("Nom"));
  EXPECT_EQ(f.w<QCheckBox>("Check1")->text(), N("Patients archivés"));
  EXPECT_FALSE(f.w<QPushButton>("Command1")->isEnabled());
  EXPECT_EQ(f.w<QRadioButton>("Option1")->parentWidget(), f.w<QWidget>("Frame1"));

  taper(f.w<QLineEdit>("Text1"), N("du"));
  EXPECT_EQ(m.c(N("Text1")).texte, N("du"));
  EXPECT_EQ(f.w<QListWidget>("List1")->count(), 2);
  // click() acts as the user's: the box is ticked, the model raises Click and the search runs
  // again, which adds a third name at index 2.
  f.w<QCheckBox>("Check1")->click();
  EXPECT_EQ(m.c(N("Check1")).valeur, 1);
  ASSERT_EQ(f.w<QListWidget>("List1")->count(), 3);
  EXPECT_EQ(f.w<QListWidget>("List1")->item(2)->text(), N("DUMAS Léon"));

  // Outside a refresh echo_ is false, so this row change is heard as the user's choice and enables
  // the button.
  f.w<QListWidget>("List1")->setCurrentRow(1);
  EXPECT_EQ(m.c(N("List1")).texte, N("DURAND Paul"));
  ASSERT_TRUE(f.w<QPushButton>("Command1")->isEnabled());
  f.w<QPushButton>("Command1")->click();
  EXPECT_EQ(controleur.choisi, N("DURAND Paul"));

  // Options: the model keeps them exclusive, the widgets follow.
  f.w<QRadioButton>("Option1")->click();
  f.w<QRadioButton>("Option2")->click();
  // The radio buttons are not exclusive by themselves in Qt here; Option1 is cleared by the
  // refresh that follows the model's change.
  EXPECT_FALSE(f.w<QRadioButton>("Option1")->isChecked());
  EXPECT_EQ(m.c(N("Option2")).valeur, 1);

  // The controller's changes, shown; none echoed back as the user's.
  m.definirTexte(N("Text1"), N("xyz"));
  EXPECT_EQ(f.w<QLineEdit>("Text1")->text(), N("xyz"));
  // The change made from the code also raised Change: no name starts with "XYZ", so the list is
  // empty and the text red.
  EXPECT_EQ(f.w<QListWidget>("List1")->count(), 0);
  EXPECT_EQ(f.w<QLineEdit>("Text1")->palette().color(QPalette::Text), QColor(Qt::red));
  m.montrer(N("Check1"), false);
  EXPECT_TRUE(f.w<QCheckBox>("Check1")->isHidden());
  m.definirLegende(N("Label1"), N("Nom de naissance"));
  EXPECT_EQ(f.w<QLabel>("Label1")->text(), N("Nom de naissance"));
}

TEST_F(FenetreExemple, LeFocusEtLErreurDUnGestionnairePassentParLeModele) {
  f.show();
  // Sent by hand, with the default reason, which is neither a window change nor a pop-up: the
  // FocusOut counts as leaving the control.
  QFocusEvent entree(QEvent::FocusIn), sortie(QEvent::FocusOut);
  QApplication::sendEvent(f.w<QLineEdit>("Text1"), &entree);
  EXPECT_EQ(m.focus(), N("Text1"));
  QApplication::sendEvent(f.w<QLineEdit>("Text1"), &sortie);
  EXPECT_EQ(controleur.sorties, 1);
  EXPECT_EQ(m.focus(), QString());

  // An error of a handler is reported; the window goes on.
  taper(f.w<QLineEdit>("Text1"), N("?"));
  // The search throws, signaler() reports it in exactly one box, and the exception does not come
  // out of sendEvent().
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_NE(boites.questions()[0].texte.indexOf(N("Recherche impossible")), -1);
  taper(f.w<QLineEdit>("Text1"), N("x"));
  // The "?" had been kept in spite of the error, and "?x" no longer equals "?", so this second
  // search does not throw.
  EXPECT_EQ(m.c(N("Text1")).texte, N("?x"));
}

TEST_F(FenetreExemple, LeModeleSurvitALaFenetre) {
  {
    ControleurRecherche c;
    {
      // Destroyed at the end of the inner block, while its controller goes on living.
      FenetreRecherche g(ctx, c);
    }
    c.modele().definirTexte(N("Text1"), N("du"));  // told to no window
    // The handlers belong to the controller, so the search still runs without a window and finds
    // DUPONT and DURAND.
    EXPECT_EQ(c.modele().c(N("List1")).elements.size(), 2);
  }
}

}  // namespace
}  // namespace velorand
