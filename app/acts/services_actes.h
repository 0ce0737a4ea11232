#pragma once
// What the acts area asks of the areas above it (the maintenance's memory
// dump) and of its own window library (the detailed entry's forcing dialog). The program builds them once (shell/programme) and checks that none
// is missing; a test sets on its own context those it needs.

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

struct ServicesAireActes {
  // The memory dump the personal act list's entry box runs in approval mode
  // (maintenance). Unset: nothing.
  std::function<void(ContexteApplication&)> vidageMemoireListe;
  // frmForcage over ctx.actes.erreursCCAM, modal, which the detailed entry's
  // check opens (acts/detail/fenetres). Unset: nothing is forced.
  std::function<void(ContexteApplication&)> dialogueForcage;
  // The detailed entry's "&Lire CPS": the executant's card read with the
  // program's card windows (its PIN asked, its situation chosen).
  std::function<void(ContexteApplication&)> lectureCPSExecutant;
};

}  // namespace velorand::acts
