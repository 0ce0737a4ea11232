#pragma once
// What the portable-terminal area holds for the run (ctx.tla). Whether the
// terminal is in use for the current practitioner is ctx.parametres.tlaactif.

namespace velorand {

struct EtatTLA {
  // A terminal sequence (loading) is running: a second one waits its end.
  bool sequenceEnCours = false;
};

}  // namespace velorand
