#pragma once
// The "Situation" frame's information boxes: the rights and coverage periods
// of the chosen beneficiary as read from the Vitale card.

#include <QString>

namespace velorand {
struct BeneficiaireVitale;
}  // namespace velorand

namespace velorand::caresheet {

// The whole text of the coverage box, lines joined by the program's line
// break, columns by tabs. The two compulsory-insurance sections always
// appear; the complementary ones only when the card holds them.
QString TexteDroitsBeneficiaire(const BeneficiaireVitale& b);

}  // namespace velorand::caresheet
