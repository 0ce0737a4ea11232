#pragma once
// What the portable-terminal area holds for the run (ctx.tla).

namespace velorand {

struct EtatTLA {
  bool tlaactif = false;  // main INI [general] TLA not 0
};

}  // namespace velorand
