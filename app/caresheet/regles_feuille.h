#pragma once
// The sheet in entry with its cards, as the rules judge them: the care sheet
// owns the one, the cards area the other; the rules, below both, take them
// from the caller.

#include "common/contexte.h"
#include "rules/cartes_regles.h"

namespace velorand::caresheet {

inline rules::FeuilleEtCartes FeuilleEnSaisie(ContexteApplication& ctx) {
  return {ctx.feuille, cards::CartesPourRegles(ctx.cartes)};
}

}  // namespace velorand::caresheet
