#pragma once
// What the portable-terminal area holds for the run (ctx.tla). Whether a
// terminal is configured is a start-up setting (ctx.parametres.tlaactif).

namespace velorand {

struct EtatTLA {
  // A terminal sequence (loading) is running: a second one waits its end.
  bool sequenceEnCours = false;
};

}  // namespace velorand
