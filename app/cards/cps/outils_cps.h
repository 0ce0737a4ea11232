#pragma once
// Small helpers shared by the CPS reading files.

#include "common/interface_ssv.h"
#include "common/texte_ansi.h"

#include <QString>

namespace velorand::cards::cps {

// Field i of a card group as text; empty when the group has fewer fields.
inline QString champ(const SSVbloc& g, int i) { return i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString(); }

// Sets a flag for the life of a scope.
struct Drapeau {
  bool& b;
  explicit Drapeau(bool& d) : b(d) { b = true; }
  ~Drapeau() { b = false; }
};

}  // namespace velorand::cards::cps
