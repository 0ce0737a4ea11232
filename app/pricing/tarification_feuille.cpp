/*
 * Prices the sheet in entry through CalculerRemboursementsFeuille, on dated card coverage when a
 * source is given, and plugs that pricing into the form's services.
 */
#include "pricing/tarification_feuille.h"

#include "cards/rights/couverture_datee.h"
#include "common/contexte.h"
#include "pricing/remboursements_feuille.h"

namespace velorand::pricing {

bool TarifierFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                     const std::function<cards::rights::SourceDroits()>& source) {
  if (!source) return CalculerRemboursementsFeuille(ctx, cases).forcagebaseAMO;
  // Must outlive the computation, which calls back into it; its error is reported afterwards.
  cards::rights::CouvertureDateeCarte couverture(source());
  const bool forcage = CalculerRemboursementsFeuille(ctx, cases, couverture.fonction()).forcagebaseAMO;
  couverture.signalerErreur(ctx.dialogues);
  return forcage;
}

void BrancherTarificationFeuille(ServicesAires& services) { services.feuille.tarification = &TarifierFeuille; }

}  // namespace velorand::pricing
