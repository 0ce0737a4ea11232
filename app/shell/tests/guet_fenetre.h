#pragma once
// Counts the windows of a title that show, for the road tests.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

#include <utility>

namespace velorand::shell::test {

class GuetFenetre : public QObject {
 public:
  explicit GuetFenetre(QString titre) : titre_(std::move(titre)) { qApp->installEventFilter(this); }
  ~GuetFenetre() override { qApp->removeEventFilter(this); }
  int vues = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
        static_cast<QWidget*>(o)->windowTitle() == titre_)
      ++vues;
    return false;
  }

 private:
  QString titre_;
};

}  // namespace velorand::shell::test
