#pragma once
// What the complementary-insurers area holds for the run (ctx.complementaires):
// the CMU and AME contract numbers and options that the start-up loads, the
// current contract and the complementary tarification's call state.

#include <QString>

namespace velorand {

struct EtatComplementaires {
  int gestioncmuactive = 0;          // main INI [general] gestionCMU
  bool gestiontiersmutuelle = true;
  QString numcontratcmu, numcontratcmubis, numcontratcmuter, numcontratame;
  // The current complementary contract (organisation or contract number).
  QString numerocomplementaire;
  // Complementary tarification: the call reason, and a complementary amount
  // typed in its dialog (compforce).
  QString motifappelSTS = QStringLiteral("P");
  bool compforce = false;
};

}  // namespace velorand
