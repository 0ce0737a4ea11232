#pragma once
// The flat-rate limit, franchise and threshold of a complementary contract,
// applied to the complementary total of the care sheet. Least behaviour until
// the complementary-insurers area is built: the amount comes back unchanged,
// as for a contract without its row.

#include "common/montant.h"

#include <QString>

namespace velorand {

struct ContexteApplication;

inline Montant LimiteForfaitContrat(ContexteApplication& /*ctx*/, const QString& /*contrat*/, Montant montant) {
  return montant;
}

}  // namespace velorand
