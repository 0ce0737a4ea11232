#pragma once
// The card area's window tests: one QApplication for the test program (a
// real one, offscreen), and characters typed into a widget as key presses.

#include "velorand_application.h"
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace velorand::cards::test {

inline QApplication& applicationFenetres() {
  return velorand::testing::ApplicationTests();
}

inline void taper(QWidget* w, const QString& texte) {
  for (QChar c : texte) {
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &e);
  }
}

}  // namespace velorand::cards::test
