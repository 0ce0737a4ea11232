#pragma once
// The care sheet's pricing as the program gives it to the form
// (ctx.services.feuille.tarification): the computation of the sheet in entry, each
// act on the card coverage of its own dates.

#include "caresheet/tarification_feuille.h"

namespace velorand {
struct ServicesAires;
}

namespace velorand::pricing {

// CalculerRemboursementsFeuille with the coverage `source` reads (unset: the
// codes the card reading left); a fault of the card data is told once, after
// the computation. True when an AMO amount was found forced.
bool TarifierFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                     const std::function<cards::rights::SourceDroits()>& source);

// Gives TarifierFeuille to the form: by the program at start-up, and by the
// tests that price the real form.
void BrancherTarificationFeuille(ServicesAires& services);

}  // namespace velorand::pricing
