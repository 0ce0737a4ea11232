#pragma once
// The program's modal windows answered as a person would, from a timer: the
// PIN window gets the card's PIN (1234); any other modal window goes to
// `autre`. A window left open beyond `limite` milliseconds is closed and
// fails the test, so that the test ends.
#include "cards/dialogs/fenetres_cps_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velorand::essai {

class RepondeurPin {
 public:
  explicit RepondeurPin(std::function<void(QWidget*)> autre = {}, int limite = 15000) {
    auto depuis = std::make_shared<QElapsedTimer>();
    auto ouverte = std::make_shared<QWidget*>(nullptr);
    QObject::connect(&timer_, &QTimer::timeout, [depuis, ouverte, autre = std::move(autre), limite] {
      QWidget* fenetre = QApplication::activeModalWidget();
      if (fenetre != *ouverte) {
        *ouverte = fenetre;
        depuis->start();
      }
      if (!fenetre) return;
      if (depuis->elapsed() > limite) {
        ADD_FAILURE() << "modal window left open: " << fenetre->metaObject()->className() << " "
                      << fenetre->windowTitle().toStdString();
        fenetre->close();
        return;
      }
      if (auto* pin = dynamic_cast<cards::cps::DialogueCodePin*>(fenetre)) {
        if (pin->property("repondu").toBool()) return;
        pin->setProperty("repondu", true);
        pin->Text1->setText(QStringLiteral("1234"));
        QTimer::singleShot(0, pin->Command1, &QPushButton::click);
        return;
      }
      if (autre) autre(fenetre);
    });
    timer_.start(100);
  }
  void arreter() { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace velorand::essai
