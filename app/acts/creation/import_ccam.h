#pragma once
// The acts taken from a CCAM distribution file (the window "Actes CCAM"):
// each chosen act written into ActesCCAM and into the current practitioner's
// personal tariffs, all of them in one unit of work.

#include "acts/distribution_ccam.h"

#include <QList>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

// For each act: its ActesCCAM row added or rewritten (label, price, the
// regroupement code, possibly empty; an empty price is 0); the personal row of
// (idpscourant, code, price, "1", "0") found and ticked (its labels and
// frequence kept), or added ticked with the file's label. A failure writes
// nothing and raises an Erreur naming the act.
void AjouterActesDistribution(ContexteApplication& ctx, const QList<ActeDistribution>& actes);

}  // namespace velorand::acts
