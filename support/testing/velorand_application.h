#pragma once

// The one QApplication of a test program that opens windows.

#include <QApplication>

namespace velorand::testing {

// Never destroyed: Qt's input devices must not go in the exit handlers after
// the platform did.
inline QApplication& ApplicationTests() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace velorand::testing
