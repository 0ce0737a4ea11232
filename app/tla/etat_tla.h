#pragma once
// What the portable-terminal area holds for the run (ctx.tla).

namespace velorand {

struct EtatTLA {
  bool tlaactif = false;  // main INI [general] TLA not 0
  // A terminal sequence (loading) is running: a second one waits its end.
  bool sequenceEnCours = false;
};

}  // namespace velorand
