#include "common/bouton_entree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace velorand {

namespace {

// Watches the application's key presses for the window's buttons (those made
// after it too); removed with the window.
class FiltreEntree : public QObject {
 public:
  explicit FiltreEntree(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->isAutoRepeat() ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    auto* b = qobject_cast<QPushButton*>(objet);
    if (!b || b->window() != fenetre_ || !b->isEnabled() || !b->isVisible()) return false;
    b->click();
    return true;
  }

 private:
  QWidget* fenetre_;
};

}  // namespace

void EntreePresseLeBoutonFocalise(QWidget* fenetre) {
  if (fenetre && qApp) new FiltreEntree(fenetre);
}

}  // namespace velorand
