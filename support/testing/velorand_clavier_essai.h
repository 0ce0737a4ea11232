#pragma once
// Keys typed into a real widget as a keyboard sends them, for the window
// tests (link Qt6::Test): any character, the French keyboard's é, è, ç, à
// included (QTest's own keyClicks takes ASCII only).

#include <QString>
#include <QTest>
#include <QWidget>

namespace velorand::testing {

inline void Frapper(QWidget* w, const QString& texte, Qt::KeyboardModifiers modificateurs = Qt::NoModifier) {
  for (const QChar c : texte) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(w, c.toLatin1(), modificateurs);
      continue;
    }
    // A Latin-1 letter's key is its capital's code, as Qt names it.
    const auto cle = c.unicode() < 0x100 ? static_cast<Qt::Key>(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, w, cle, QString(c), modificateurs);
  }
}

}  // namespace velorand::testing
