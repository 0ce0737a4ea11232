#pragma once
// The busy (hourglass) pointer around a long step: shown while a Sablier
// lives, put back on every way out, an error included. The windows install
// how it is shown (InstallerSablierQt, common/sablier_qt.h); without them
// nothing is shown.

#include <functional>

namespace velorand {

class Sablier {
 public:
  Sablier();
  ~Sablier();
  Sablier(const Sablier&) = delete;
  Sablier& operator=(const Sablier&) = delete;

  // How the pointer is set busy (true) and put back (false); empty: nothing.
  static void installer(std::function<void(bool occupe)> affichage);
};

}  // namespace velorand
