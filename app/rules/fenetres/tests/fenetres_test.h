#pragma once
// What the rules' window tests share: keys typed as the user types them, a
// child widget by name, and the window run by a scripted action then closed
// as its close box or Escape closes it.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velorand::rules::test {

inline void taper(QWidget* w, const QString& texte) {
  for (const QChar t : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(t));
    QApplication::sendEvent(w, &appui);
  }
}

template <class T>
T* enfant(QWidget* w, const char* nom) {
  T* e = w->findChild<T*>(QString::fromLatin1(nom));
  EXPECT_NE(e, nullptr) << nom;
  return e;
}

// The test's action on the window it opens (none: it only closes).
inline std::function<void(QDialog*)> action;
inline void essai(QWidget* w) {
  auto* d = static_cast<QDialog*>(w);
  QTimer::singleShot(0, d, [d] {
    if (action) action(d);
    if (d->isVisible()) d->reject();  // the close box
  });
}

}  // namespace velorand::rules::test
