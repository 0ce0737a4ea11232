#pragma once
// Free medical care under a prior agreement (SMG): the sheet's acts split
// between the AMO bases, a DAP line (the exceedings, and the "N" acts when
// both kinds are there) and an SGA line (the "N" acts alone), up to the
// agreed amount (facfse.montantsmg); each act keeps what stays billed on its
// own line (mtsmg, topsmg). The results live in ctx.parcours.

#include "common/montant.h"
#include "sheet/etat_feuille.h"

#include <QString>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

// Computes the lines of the sheet and, when `appliquer`, its per-act amounts. Returns 1.
int CalculerSMG(ContexteApplication& ctx, sheet::EtatFeuille& feuille, bool appliquer);
// Flags, dates, both lines and every act's free-care amount cleared.
void RazSMG(ContexteApplication& ctx, sheet::EtatFeuille& feuille);
// prestadiv.SDSMG of the act; false when the act has no row.
bool ActeSoumisAccordSMG(data::BasesDonnees& bases, const QString& code);
// What stays billed on an act whose exceeding the DAP line takes over, within `reste`.
Montant ImputerDAP(Montant paye, Montant base, Montant& reste);
// What stays billed on an "N" act within the excess left to the patient.
Montant ImputerExcedentSGA(Montant paye, Montant& excedent);

}  // namespace parcours

}  // namespace velorand::rules
