#pragma once
// The builds over the program's context: the sheet in entry as the value
// the builds take, the group array of ctx.factures as their bench, and the
// split and the series of the checks and of the complementary tarification,
// which build from the sheet in entry.

#include "invoice/groups/decoupage_fse.h"
#include "invoice/groups/feuille_a_facturer.h"
#include "invoice/groups/serie_fse.h"

namespace velorand {

struct ContexteApplication;

namespace invoice {

class ServicesEntete;

FeuilleAFacturer FeuilleDuContexte(ContexteApplication& ctx, const FormulaireFacture& form,
                                   const ReglagesFacture& reglages);
ChantierFSE ChantierDuContexte(ContexteApplication& ctx);

// CompterFSE on the sheet in entry, its builders' context and the program's
// boxes, the care pathway asked through `services`, or through `exclusion`
// when given (its answers then serve the builds that follow, see OptionsSerie).
int CompterFSEEnSaisie(ContexteApplication& ctx, ServicesEntete& services, bool afficher,
                       ExclusionParDate* exclusion = nullptr);

// Builds invoice `indexfse` (1 to nbfse of the split already made on the
// sheet) into ctx.factures.fsessv: the free-care lines computed again
// (CalculerSMG), the acts of its key, then ConstruireSerieFSE. When given,
// the pathway exclusion is asked through `exclusion`: the answers of the
// count just made, for a caller that changes nothing they read in between
// (the sheet's dates and options, the cards, the exclusion rows). The
// build's marks are then put on the sheet and the cards (AppliquerMarques).
qint16 ConstruireSerieFSEEnSaisie(ContexteApplication& ctx, const FormulaireFacture& form,
                                  const ReglagesFacture& reglages, ServicesEntete& services, int indexfse,
                                  const OptionsSerie& options, ExclusionParDate* exclusion = nullptr);

// No series built: the group array, its size counters and the invoice totals
// emptied (the care-sheet form's load), so nothing the check reads is left
// from another sheet.
void ViderGroupesFSE(ContexteApplication& ctx);

}  // namespace invoice
}  // namespace velorand
