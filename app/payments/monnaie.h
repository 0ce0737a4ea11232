#pragma once
// Conversion of an amount into the payment panel's currency. Least behaviour
// until the payments area is built: the payment currency is the tariff
// currency, so the amount comes back unchanged.

#include "caresheet/montant.h"

namespace velorand {

struct ContexteApplication;

inline Montant VersAutreMonnaie(const ContexteApplication& /*ctx*/, Montant montant) { return montant; }

}  // namespace velorand
