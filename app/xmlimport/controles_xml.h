#pragma once
// The identification checks of an imported care sheet: the no-card situation
// of a sheet made without the Vitale card, and the doubtful values of the
// file reported before the sheet is filled.

#include <QString>

namespace velorand {

struct ContexteApplication;

namespace cards::rights {
class FormulaireDroits;
}

namespace xmlimport {

// Forced mode 2: fixes the coverage of the sheet without card
// (ctx.cartes.codecouverturesaisi) from the file's situation, else from its coverage label (table libellevitale), and the
// supporting document "Carte Vitale" unless the CMU attestation was shown.
// 0 accepted; -1 refused, a box said why.
int ControlerSituationSansVitale(ContexteApplication& ctx, cards::rights::FormulaireDroits& cases);

// The file's complementary, situation, care-pathway values and act dates:
// each doubt is logged and shown; -1 only for an act date that is no date.
// A CMU contract sets the complementary routing "RO".
int ControlerIdentFSEXML(ContexteApplication& ctx);

// The event log, then a box with the program's title.
void SignalerAnomalieXML(ContexteApplication& ctx, const QString& texte);

}  // namespace xmlimport
}  // namespace velorand
