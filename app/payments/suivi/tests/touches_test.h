#pragma once
// One key typed with QTest on a control of a list window, and what it did:
// whether the window closed, the rows of its list after it (-1: those it
// had), the first box it asked (none when no box came).
#include "common/dialogues_scriptees.h"
#include "payments/suivi/fenetres/liste_suivi.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace velorand::suivi::test {

template <typename F>
struct CasTouche {
  const char* nom;
  std::function<QWidget*(F&)> cible;
  Qt::Key touche;
  bool fermee;
  int lignes;
  const char* question = nullptr;
};

template <typename F>
void FrapperTouche(const CasTouche<F>& c, F& w, const DialoguesScriptees& boites) {
  const std::size_t avant = boites.questions().size();
  const int lignes = c.lignes < 0 ? w.lignes() : c.lignes;
  QWidget* cible = c.cible(w);
  cible->setFocus();
  QTest::keyClick(cible, c.touche);
  QApplication::processEvents();
  EXPECT_EQ(!w.isVisible(), c.fermee) << c.nom;
  EXPECT_EQ(w.lignes(), lignes) << c.nom;
  const QString posee = boites.questions().size() > avant ? boites.questions()[avant].texte : QString();
  EXPECT_EQ(posee, c.question ? QString::fromUtf8(c.question) : QString()) << c.nom;
}

// Whether a click into the box (shown) selects its whole text.
inline bool SelectionneAuClic(QLineEdit* boite) {
  QWidget* fenetre = boite->window();
  fenetre->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(fenetre));
  if (boite->text().isEmpty()) boite->setText(QStringLiteral("15/06/2024"));
  boite->clearFocus();
  boite->deselect();
  QTest::mouseClick(boite, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QApplication::processEvents();
  EXPECT_TRUE(boite->hasFocus());
  return boite->selectedText() == boite->text();
}

}  // namespace velorand::suivi::test
