#pragma once
// What the complementary-insurers area holds for the run (ctx.complementaires):
// the CMU and AME contract numbers and options that the start-up loads.

#include <QString>

namespace velorand {

struct EtatComplementaires {
  int gestioncmuactive = 0;          // main INI [general] gestionCMU
  bool gestiontiersmutuelle = true;
  QString numcontratcmu, numcontratcmubis, numcontratcmuter, numcontratame;
};

}  // namespace velorand
