#pragma once
// The hourglass for the time of a command.

#include <QApplication>

namespace velorand::shell {

struct Sablier {
  Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Sablier() { QApplication::restoreOverrideCursor(); }
};

}  // namespace velorand::shell
