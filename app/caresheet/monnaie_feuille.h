#pragma once
// The currency the sheet's payments are typed in (the form's
// devisereglement, 1 euros, 0 francs) against the tariffs' currency.

#include "common/contexte.h"
#include "common/monnaie.h"

namespace velorand::caresheet {

inline int MonnaieRecettes(const ContexteApplication& ctx) { return ctx.feuille.formsoin.devisereglement != 0 ? 1 : 0; }

inline Montant VersMonnaieCourante(const ContexteApplication& ctx, Montant montant) {
  return VersMonnaieCourante(montant, MonnaieTarif(ctx), MonnaieRecettes(ctx));
}
inline Montant VersAutreMonnaie(const ContexteApplication& ctx, Montant montant) {
  return VersAutreMonnaie(montant, MonnaieTarif(ctx), MonnaieRecettes(ctx));
}

}  // namespace velorand::caresheet
