#pragma once
// The invoice check's tests of the sheet as a whole (the card mode, the
// situation code, currency, CMU, supporting document, accident and work
// accident, prescriber and start of care, the complementary contract, the
// portable terminal), run between the complementary section and the act walk.

namespace velorand::invoice {

class ExecutionControle;

// False when the check ended.
bool SectionFeuille(ExecutionControle& x);

}  // namespace velorand::invoice
