/*
 * Keeps one process-wide callback, called with true when a Sablier is built and false when it is
 * destroyed; while empty, nothing happens.
 */
#include "common/sablier.h"

#include <utility>

namespace velorand {

namespace {
std::function<void(bool)>& Affichage() {
  static std::function<void(bool)> affichage;
  return affichage;
}
}  // namespace

Sablier::Sablier() {
  if (Affichage()) Affichage()(true);
}

Sablier::~Sablier() {
  if (Affichage()) Affichage()(false);
}

void Sablier::installer(std::function<void(bool occupe)> affichage) { Affichage() = std::move(affichage); }

}  // namespace velorand
