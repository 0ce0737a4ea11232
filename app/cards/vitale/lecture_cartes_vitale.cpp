/*
 * Passes the Vitale reading's PIN request to the practitioner card's window, and the context's
 * field positions to the shared routine.
 */
#include "cards/vitale/lecture_cartes_vitale.h"

#include "common/contexte.h"

namespace velorand::cards::vitale {

void FenetresVitaleCPS::codePin() {
  cps::SaisiePinCPS saisie(ctx_);
  fenetres_.codePin(saisie);
}

// The qualified name is needed to reach the free function, which this method hides.
void LectureCartesVitale::IndicesChampsPeriodes() { velorand::cards::IndicesChampsPeriodes(ctx_.cartes.positions); }

}  // namespace velorand::cards::vitale
