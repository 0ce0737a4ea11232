#include "cards/vitale/lecture_cartes_vitale.h"

#include "common/contexte.h"

namespace velorand::vitale {

void FenetresVitaleCPS::codePin() {
  cps::SaisiePinCPS saisie(ctx_);
  fenetres_.codePin(saisie);
}

void LectureCartesVitale::IndicesChampsPeriodes() { velorand::IndicesChampsPeriodes(ctx_.cartes.positions); }

}  // namespace velorand::vitale
