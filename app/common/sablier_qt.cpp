/*
 * Maps Sablier's callback to Qt's override-cursor stack, where each set needs its own restore;
 * without a QApplication it does nothing.
 */
#include "common/sablier_qt.h"

#include "common/sablier.h"

#include <QApplication>

namespace velorand {

void InstallerSablierQt() {
  Sablier::installer([](bool occupe) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (occupe)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  });
}

}  // namespace velorand
