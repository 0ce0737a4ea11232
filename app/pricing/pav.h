#pragma once
// The flat contribution ("PAV"): the AMO amount of the act that a "PAV" act
// follows is forced down by the flat amount montantPAV. The PAV mark is kept
// apart from a user's forcing "5" of the AMO amount, so that dropping one
// never drops the other, and the forced amount is computed afresh from the
// act's current base, rate and mtm on every computation of the sheet.

#include "caresheet/etat_feuille.h"
#include "caresheet/montant.h"

#include <QString>

namespace velorand {
class Dialogues;
}

namespace velorand::pricing {

// montantPAV of the settings ("18,00" by default); a text that is not an
// amount gives 18.00.
Montant MontantPAV(const QString& texte);

struct ParametresPAV {
  int niveauPAV = 1;                                       // 2 or less: no forcing; 3: message; 4+: silent
  Montant montantPAV = Montant::DepuisCentimes(1800);
  QString situation;                                       // the beneficiary's situation code at the act date
};

// What ForcerMontantAMOPAV did to the act.
enum class ResultatPAV { Aucun, Force };

// Forces rembamo of `acte` to AMO - MTM - montantPAV when the act qualifies
// (NGAP with codjustif 0, 1 or 3, or CCAM with "C"; a situation code not
// ending in 5, 6 or 8; a non-negative forced amount). marquePAV is the act's
// PAV mark, held by the caller for the slot: the message (level 3) is shown
// when the act is first marked only. An act that no longer qualifies loses
// its mark and keeps the AMO amount the caller computed.
ResultatPAV ForcerMontantAMOPAV(prestation_facturee& acte, bool& marquePAV, const ParametresPAV& parametres,
                                Dialogues& dialogues);

// The message shown when an act is first marked.
QString MessagePAV(const QString& acte, Montant amoMoinsMtm, Montant montantPAV, Montant force);

// Before a change of the coverage is computed: when the complementary
// insurer pays directly (tpcomp) through the complementary tarification
// service, every complementary amount of the sheet goes back to 0; a forced
// one only when the user answers Yes.
void RazMontantCompForce(EtatFeuille& etat, bool tpcomp, bool utilisationSTS, Dialogues& dialogues);

}  // namespace velorand::pricing
