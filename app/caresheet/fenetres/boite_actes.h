#pragma once
// The act box of a line (the picture box cp): shows the typed act text and
// hands every key to the controller. While the line is edited it draws the
// caret where the parser keeps it and the characters in error in red.

#include <QColor>
#include <QFrame>
#include <QList>

#include <functional>

namespace velorand::caresheet {

class BoiteActes : public QFrame {
  Q_OBJECT
 public:
  explicit BoiteActes(QWidget* parent = nullptr);
  void definirTexte(const QString& t) {
    texte_ = t;
    update();
  }
  const QString& texte() const { return texte_; }

  // What the box draws besides its text: the caret position (-1: none) and,
  // per character, whether it is in error. None: the text and a final caret
  // when focused.
  struct Dessin {
    int curseur = -1;
    QList<bool> rouges;
    QChar glyphe = QLatin1Char('_');
    QColor couleurCurseur = QColor(0xC0, 0xC0, 0xC0);
    // Drawn at the right of the box when it fits after the text (the line's
    // qualifiers and amounts billed above the base), and its tool tip.
    QString note, bulle;
  };
  std::function<Dessin()> dessin;

  // KeyDown (VB key code, shift state; the keypad's minus is 109 before its
  // KeyPress) and KeyPress (character).
  std::function<void(int touche, int maj)> toucheBas;
  std::function<void(QChar)> toucheCaractere;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  QString texte_;
};

}  // namespace velorand::caresheet
