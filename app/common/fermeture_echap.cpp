#include "common/fermeture_echap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace velorand {

namespace {

// Watches the application's key presses (a control of the window may have
// the focus); removed with the window.
class FiltreEchap : public QObject {
 public:
  explicit FiltreEchap(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape ||
        static_cast<QKeyEvent*>(e)->modifiers() != Qt::NoModifier)
      return false;
    auto* cible = qobject_cast<QWidget*>(objet);
    // A popup (a list opened from a combo box) is a window of its own: it closes first.
    if (!cible || cible->window() != fenetre_ || !fenetre_->isVisible()) return false;
    // A cell being edited takes its Escape back first.
    for (QWidget* w = cible; w && w->parentWidget(); w = w->parentWidget())
      if (auto* vue = qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget());
          vue && w->parentWidget() == vue->viewport())
        return false;
    fenetre_->close();
    return true;
  }

 private:
  QWidget* fenetre_;
};

}  // namespace

void FermerSurEchap(QWidget* fenetre) {
  if (fenetre && qApp) new FiltreEchap(fenetre);
}

}  // namespace velorand
