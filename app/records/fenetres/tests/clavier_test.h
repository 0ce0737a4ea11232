#pragma once
// Typing into a widget as the user would, key by key.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace velorand::records::test {

// Each character as the keyboard would send it.
inline void taper(QWidget* w, const QString& texte) {
  for (const QChar c : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &appui);
    QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &relache);
  }
}

}  // namespace velorand::records::test
