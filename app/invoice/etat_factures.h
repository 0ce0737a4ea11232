#pragma once
// What the invoice area holds for the run (ctx.factures): the drafts'
// settings that the start-up loads.

#include <QString>

namespace velorand {

struct EtatFactures {
  int brouillonsactifs = 0;  // main INI [general] gestionbrouillon
  QString prefixebrouillon;  // "brouillon": the draft tables' prefix
};

}  // namespace velorand
