#pragma once
// Re-initialisation of the CCAM reference and rules library (SRT) for the
// convention of the current practitioner.

#include "data/carte_ps.h"
#include "common/contexte.h"
#include "data/praticien_courant.h"

namespace velorand::cards {

// The SRT mode of the current situation: 0 (first convention, Sesamini) for
// convention "1", or "2"/"3" with the care-access contract ("O"); else 2.
int ModeSRTConvention(const DonneesCPS& carte, const PraticienCourant& praticien);

// Terminates SRT; with a current practitioner initialises it again in the mode
// of his convention and marks conv1 or conv2 in orvosv32.ini [options]. The
// library's answers are not examined.
void InitSRTConvention(ContexteApplication& ctx, const DonneesCPS& carte, const PraticienCourant& praticien);
// The same for the practitioner of ctx.cartes.
void InitSRTConvention(ContexteApplication& ctx);

}  // namespace velorand::cards
