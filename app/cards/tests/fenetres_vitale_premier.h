#pragma once
// The Vitale reading's windows without a person: the first beneficiary is
// taken; no PIN dialog.
#include "cards/vitale/lecture_vitale.h"

namespace velorand::cards::vitale::test {

class FenetresVitalePremierBeneficiaire : public FenetresVitale {
 public:
  void choixbenvit(ChoixBeneficiaireVitale& choix) override { choix.valider(0); }
  void codePin() override {}
};

}  // namespace velorand::cards::vitale::test
