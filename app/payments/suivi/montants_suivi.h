#pragma once
// An amount column as the payment follow-up reads it: Null is 0, rounded
// as every amount of the program.

#include "common/conversions.h"
#include "common/monnaie.h"

#include <QVariant>

namespace velorand::payments::suivi {

inline Montant MontantDe(const QVariant& v) { return ArrondiMontant(NZDouble(v)); }

}  // namespace velorand::payments::suivi
