#pragma once
// The flat contribution ("PAV"): the AMO amount of the act that a "PAV" act
// follows is forced down by the flat amount montantPAV. The act is marked in
// its slot as any forced AMO amount is (forcing "5" of an NGAP act, element 4
// of donneeforcee of a CCAM act), so that the totals, the save and the group
// builders see it; the slot remembers that the flat contribution put the
// mark (forcagePAV), so that only that mark is ever taken back, never the
// user's. The forced amount is computed afresh from the act's current base,
// rate and mtm on every computation of the sheet.

#include "sheet/etat_feuille.h"
#include "common/montant.h"
#include "caresheet/tarification_feuille.h"

#include <QString>

namespace velorand {
class Dialogues;
}

namespace velorand::pricing {

// The flat contribution's amount setting is read by the care sheet's form too.
using velorand::caresheet::MontantPAV;

struct ParametresPAV {
  int niveauPAV = 1;                                       // 2 or less: no forcing; 3: message; 4+: silent
  Montant montantPAV = Montant::DepuisCentimes(1800);
  QString situation;                                       // the beneficiary's situation code at the act date
};

// What ForcerMontantAMOPAV did to the act. Retire: the act lost the mark the
// flat contribution had put; its AMO amount is to be computed again.
enum class ResultatPAV { Aucun, Force, Retire };

// Forces rembamo of slot `emplacement` to AMO - MTM - montantPAV when the act
// qualifies (NGAP with codjustif 0, 1 or 3, or CCAM with "C"; a situation
// code not ending in 5, 6 or 8; a non-negative forced amount), marking the
// slot when it is not marked yet; the message (level 3) is shown when the
// act is first marked only. An act that no longer qualifies loses the flat
// contribution's mark; a mark the user put stays, with its amount.
ResultatPAV ForcerMontantAMOPAV(sheet::facture& f, int emplacement, const ParametresPAV& parametres,
                                Dialogues& dialogues);

// The flat contribution's mark of a slot taken back (nothing when the mark
// is the user's or there is none).
void RetirerMarquePAV(sheet::facture& f, int emplacement);

// Before the sheet is computed: every mark of the flat contribution whose
// act is no longer followed by a "PAV" act on its line (or with the flat
// contribution switched off, niveauPAV 2 or less) is taken back.
void RetirerMarquesPAVSansActe(sheet::EtatFeuille& etat, int niveauPAV);

// The message shown when an act is first marked.
QString MessagePAV(const QString& acte, Montant amoMoinsMtm, Montant montantPAV, Montant force);

}  // namespace velorand::pricing
