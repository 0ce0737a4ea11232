#pragma once
// The free-medical-care (SMG) computation of the care pathway, called by the
// care-sheet totals. Least behaviour until the care-pathway rules are built:
// it computes nothing, so no DAP or SGA deduction applies.

namespace velorand {

struct ContexteApplication;

inline void CalculerSMG(ContexteApplication& /*ctx*/, bool /*calculer*/) {}

}  // namespace velorand
