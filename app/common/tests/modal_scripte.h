#pragma once
// Acts on the modal windows the code under test opens: each step runs on the
// active modal window once it is shown, the next one after the event loop
// has turned. A step left over when no modal window comes is not run.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace velorand::test {

using EtapeModale = std::function<void(QWidget*)>;

inline void jouerModal(std::vector<EtapeModale> etapes) {
  auto suite = std::make_shared<std::vector<EtapeModale>>(std::move(etapes));
  auto prochaine = std::make_shared<std::function<void(int)>>();
  // Bounded: a window that never comes stops the script after some turns.
  *prochaine = [suite, prochaine](int essais) {
    QWidget* w = QApplication::activeModalWidget();
    if (suite->empty() || essais > 200) return;
    if (!w) {
      QTimer::singleShot(5, [prochaine, essais] { (*prochaine)(essais + 1); });
      return;
    }
    auto etape = suite->front();
    suite->erase(suite->begin());
    etape(w);
    QApplication::processEvents();
    if (!suite->empty()) QTimer::singleShot(0, [prochaine] { (*prochaine)(0); });
  };
  QTimer::singleShot(0, [prochaine] { (*prochaine)(0); });
}

}  // namespace velorand::test
