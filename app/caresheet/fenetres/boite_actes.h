#pragma once
// The act box of a line (the picture box cp): shows the typed act text and
// hands every key to the controller.

#include <QFrame>

#include <functional>

namespace velorand {

class BoiteActes : public QFrame {
  Q_OBJECT
 public:
  explicit BoiteActes(QWidget* parent = nullptr);
  void definirTexte(const QString& t) {
    texte_ = t;
    update();
  }
  const QString& texte() const { return texte_; }

  // KeyDown (VB key code, shift state) and KeyPress (character).
  std::function<void(int touche, int maj)> toucheBas;
  std::function<void(QChar)> toucheCaractere;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  QString texte_;
};

}  // namespace velorand
