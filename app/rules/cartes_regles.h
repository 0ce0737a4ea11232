#pragma once
// What the rules read of the cards: the practitioner card with its chosen
// situation, the current practitioner, the Vitale card and the beneficiary
// chosen on it. The cards area owns them (ctx.cartes, above the rules); the
// caller hands them down (CartesPourRegles, cards/cartes.h), and the sheet
// judged with them (ctx.feuille), so no rule reaches up into either.

#include "data/carte_ps.h"
#include "data/carte_vitale.h"
#include "data/praticien_courant.h"
#include "sheet/etat_feuille.h"

namespace velorand::rules {

struct CartesRegles {
  const DonneesCPS& cps;
  const PraticienCourant& praticien;
  const CarteVitale& vitale;
  int benec = 0;  // 0: none chosen
  bool codeporteurvalide = false;  // a PIN is available: the card was read and accepted

  // The chosen beneficiary, when the card holds him.
  const BeneficiaireVitale* beneficiaire() const {
    return benec >= 1 && benec <= vitale.benef.size() ? &vitale.beneficiaire(benec) : nullptr;
  }
};

// The sheet the pathway rules judge and mark, with the cards it is billed with.
struct FeuilleEtCartes {
  sheet::EtatFeuille& feuille;
  CartesRegles cartes;
};

}  // namespace velorand::rules
