#pragma once
// The forcing codes of the care sheet (the AMO and complementary lists of the
// invoice its caller hands over: no code twice, in the order added) and the forcings of maternity and ALD
// rights in a beneficiary's coverage periods of the card data.

#include "cards/rights/droits_amo.h"
#include "sheet/etat_feuille.h"

#include <QDate>
#include <QString>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards {

namespace rights {

void AjouteForcageAMO(sheet::facture& f, const QString& code);
void AjouteForcageAMC(sheet::facture& f, const QString& code);
bool ForcageAMOPresent(const sheet::facture& f, const QString& code);
void RazForcagesAMO(sheet::facture& f);
void RazForcagesAMC(sheet::facture& f);

// Layout 2: the next-to-last period takes the end of the last one. Fewer
// than two periods, another layout, or an end already the same: nothing, and
// false.
bool ForcerDroitsMaternite(ContexteApplication& ctx, int b);
// Layout 2: the maternity period covering `dateref` ends at `nouvellefin`
// (a date "dd/mm/yyyy"). False, after telling the user, when none covers it.
bool ForcerFinMaternite(ContexteApplication& ctx, int b, const QString& nouvellefin, const QDate& dateref);
// ALD code "1" on the covering periods: every covering period in layout 1
// (at the date of the rights chosen for `date`), the first in layout 2, or a
// new period open at both ends when layout 2 has none. False when nothing
// was forced (layout 2 tells the user).
bool ForcerDroitsALD(SourceDroits& s, int b, const QDate& date);
// Layout 2: the next-to-last period is a maternity one and the last is not.
bool MaterniteAvantDernierePeriode(const ContexteApplication& ctx, int b);

}  // namespace rights
}  // namespace velorand::cards
