/*
 * Puts two implementations of the same dialog interface to the test: one that answers from a queue
 * and records each question, and one that opens a real Qt box. The scripted tests ask through the
 * interface and then read back the record. The Qt test arms a timer before the blocking call, so
 * that its callback can inspect and answer the box from inside the modal loop.
 */
#include <gtest/gtest.h>

#include "common/dialogues_qt.h"
#include "common/dialogues_scriptees.h"
#include "velorand_application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace velorand;

TEST(Dialogues, LeScriptRepondDansLOrdrePuisLeBoutonParDefaut) {
  DialoguesScriptees d;
  // One answer serves three questions: Q1 uses it up and the others fall back on the default
  // button's index. Q2 passes 1, the second button of OuiNon, hence Non; Q3 passes no index and
  // gets the first button, Oui.
  d.repondre(Dialogues::Non);
  EXPECT_EQ(d.message("T", "Q1", Dialogues::Icone::Question, Dialogues::Boutons::OuiNon), Dialogues::Non);
  EXPECT_EQ(d.message("T", "Q2", Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1), Dialogues::Non);
  EXPECT_EQ(d.message("T", "Q3", Dialogues::Icone::Question, Dialogues::Boutons::OuiNonAnnuler), Dialogues::Oui);
  ASSERT_EQ(d.questions().size(), 3u);
  EXPECT_EQ(d.questions()[1].texte, "Q2");
  EXPECT_EQ(d.reponsesRestantes(), 0u);
}

TEST(Dialogues, LesMotsDeStyleSeDecodent) {
  // A style is the sum of a button set, an icon and a default button: 4 + 32 + 256 gives OuiNon,
  // Question and index 1, and 65 splits into 1 + 64.
  struct Cas {
    int style;
    Dialogues::Boutons boutons;
    Dialogues::Icone icone;
    int parDefaut;
  } cas[] = {
      {0, Dialogues::Boutons::Ok, Dialogues::Icone::Aucune, 0},
      {16, Dialogues::Boutons::Ok, Dialogues::Icone::Critique, 0},
      {65, Dialogues::Boutons::OkAnnuler, Dialogues::Icone::Information, 0},
      {4 + 32 + 256, Dialogues::Boutons::OuiNon, Dialogues::Icone::Question, 1},
      {3 + 48 + 512, Dialogues::Boutons::OuiNonAnnuler, Dialogues::Icone::Exclamation, 2},
      {2, Dialogues::Boutons::AbandonReessayerIgnorer, Dialogues::Icone::Aucune, 0},
      {5, Dialogues::Boutons::ReessayerAnnuler, Dialogues::Icone::Aucune, 0},
  };
  DialoguesScriptees d;
  for (const auto& c : cas) {
    d.messageStyle("T", "Q", c.style);
    const auto& q = d.questions().back();
    EXPECT_EQ(q.boutons, c.boutons) << c.style;
    EXPECT_EQ(q.icone, c.icone) << c.style;
    EXPECT_EQ(q.boutonParDefaut, c.parDefaut) << c.style;
  }
}

// The window side: a real QMessageBox, answered by clicking its button.
TEST(Dialogues, LaBoiteQtMontreLeTexteEtRenvoieLeBoutonPresse) {
  velorand::testing::ApplicationTests();
  QApplication::setOverrideCursor(Qt::WaitCursor);

  QString titreVu, texteVu;
  // Starts at a value the final check rejects, so a callback that never ran cannot pass.
  Qt::CursorShape curseurPendant = Qt::WaitCursor;
  QMessageBox::Icon iconeVue = QMessageBox::NoIcon;
  int essais = 0;
  // Looks for the box every 10 ms, at most 200 times. It captures itself and the locals by
  // reference, which holds because message() keeps this frame alive while the box is open.
  std::function<void()> cliquer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (++essais < 200) QTimer::singleShot(10, cliquer);
      return;
    }
    titreVu = box->windowTitle();
    texteVu = box->text();
    iconeVue = box->icon();
    curseurPendant = QApplication::overrideCursor()->shape();
    box->button(QMessageBox::No)->click();
  };
  QTimer::singleShot(0, cliquer);

  DialoguesQt d;
  const auto r = d.message("Titre", "Ligne 1\r\nLigne 2", Dialogues::Icone::Question, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(r, Dialogues::Non);
  EXPECT_EQ(titreVu, "Titre");
  EXPECT_EQ(texteVu, "Ligne 1\nLigne 2");
  EXPECT_EQ(iconeVue, QMessageBox::Question);
  EXPECT_EQ(curseurPendant, Qt::ArrowCursor);
  // The arrow shown during the box must have been removed again, uncovering the wait cursor set
  // above.
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QApplication::restoreOverrideCursor();
}
