#pragma once
// The groups of the sheet's last STS call kept beside each stored invoice
// (table stockage_STS), for the mailbox detail view; the purge removes them
// with their invoice.

#include <QtGlobal>

namespace velorand {

struct ContexteApplication;

namespace invoice {

struct ReglagesFacture;

// Stores under invoice `codestock`, in one unit of work: "E" rows for the
// invoice's and the acts' formula groups and the input groups 60, 3500, 3700,
// 3730 and 3770; "S" rows for every output group but those of number 0.
// Nothing with main INI [STS] stockergroupes = 0 (in `reglages`, the save's
// reading), nor when the invoice has rows already (a signing tried again).
// The lists hold only a call made for this sheet (the new-sheet reset empties
// them). Returns the rows written; a database failure raises Erreur and
// writes nothing.
int StockerGroupesSTS(ContexteApplication& ctx, qint32 codestock, const ReglagesFacture& reglages);

}  // namespace invoice
}  // namespace velorand
