#pragma once
// One key typed with QTest on a control of a list window, and what it did:
// whether the window closed, the rows of its list after it (-1: those it
// had), the first box it asked (none when no box came).
#include "common/dialogues_scriptees.h"
#include "payments/suivi/fenetres/liste_suivi.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace velorand::payments::suivi::test {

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

// A click (or a double-click) of the mouse on a cell of the grid, data rows
// and columns counted as the lists count them (rows from 1).
inline void CliquerCellule(QTableWidget* grille, int ligne, int colonne, bool double_ = false) {
  const QPoint p = grille->visualRect(grille->model()->index(ligne - 1, colonne)).center();
  QTest::mouseClick(grille->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  // As the mouse gives it: press, release, double-click, release.
  if (double_) {
    QTest::mouseDClick(grille->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(grille->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  }
  QApplication::processEvents();
}

}  // namespace velorand::payments::suivi::test
