#pragma once
// What the care-pathway area holds for the sheet in entry (ctx.parcours): the
// remembered entry of the pathway list and the free-medical-care deductions
// that CalculerSMG leaves for the totals.

#include "common/montant.h"

#include <QString>

namespace velorand {

struct EtatParcours {
  QString situationparcoursmemorisee;
  QString codeDAP;   // "DAP" or empty
  Montant montantDAP;
  QString codeSGA;   // "SGA" or empty
  Montant montantSGA;
};

}  // namespace velorand
