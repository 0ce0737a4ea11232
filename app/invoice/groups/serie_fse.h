#pragma once
// The one builder of an invoice's whole group series: the header set, then
// the acts of that invoice in the sheet's one walk (act and travel sets,
// per-line state cleared at each line), the free-care supplements and the
// totals group 1910, with the size counters cleared first. The SRT full
// control, the formatting of the save and the complementary tarification
// input all build through it.

#include "common/montant.h"
#include "invoice/groups/decoupage_fse.h"
#include "invoice/groups/sources_entete.h"

#include <QtGlobal>

#include <map>

namespace velorand {

struct ContexteApplication;

namespace invoice {

struct OptionsSerie {
  bool pourSTS = false;      // the complementary tarification input
  bool controleSRT = false;  // the SRT full control's variant of the CCAM set
  // Out, when given: the unit price each act's group 1610 carries, by slot.
  std::map<int, Decimal>* prixunitaires = nullptr;
  // When given, the pathway exclusion is asked through it: the answers of
  // the count just made, for a caller that changes nothing they read in
  // between (the sheet's dates and options, the cards, the exclusion rows).
  ExclusionParDate* exclusion = nullptr;
};

// The size limits: the control refuses a series counting more than 499
// groups, the formatting one counting more than 500.
constexpr int LimiteGroupesControle = 499;
constexpr int LimiteGroupesFormatage = 500;

// Builds invoice `indexfse` (1 to nbfse of the split already made) into
// fsessv: 1, or the first negative builder result. A value that cannot be
// formatted shows a message naming the act and gives -1.
qint16 ConstruireSerieFSE(ContexteApplication& ctx, const FormulaireFacture& form, const ReglagesFacture& reglages,
                          ServicesEntete& services, int indexfse, const OptionsSerie& options);

// No series built: the group array, its size counters and the invoice totals
// emptied (the care-sheet form's load), so nothing the check reads is left
// from another sheet.
void ViderGroupesFSE(ContexteApplication& ctx);

}  // namespace invoice
}  // namespace velorand
