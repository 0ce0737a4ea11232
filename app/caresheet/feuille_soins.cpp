/*
 * Passes the sheet's loading of personal acts and act entry to free functions working on the
 * shared context.
 */
#include "caresheet/feuille_soins.h"

#include "caresheet/actes_personnels.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "data/bases.h"

namespace velorand {

void FeuilleSoinsProvisoire::ChargeActesPersonnels() {
  // Unqualified, the name would find this method, not the free function.
  if (ctx_) velorand::ChargeActesPersonnels(*ctx_);
}

void FeuilleSoinsProvisoire::ChargerSaisieActes(int specialite, int niveauSaisie, int niveauAnalyse) {
  // Without a context or bases, saisieactes stays as it was.
  if (ctx_ && ctx_->bases)
    velorand::ChargerSaisieActes(ctx_->feuille.saisieactes, *ctx_->bases, ctx_->parametres.suffixeeuro, specialite,
                                 niveauSaisie, niveauAnalyse);
}

}  // namespace velorand
