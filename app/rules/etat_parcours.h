#pragma once
// What the care-pathway area holds for the sheet in entry (ctx.parcours): the
// situation list between two refills, the ceiling of the out-of-pathway
// majoration, and what CalculerSMG leaves for the totals and the FSE.

#include "common/montant.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velorand::rules {

// A flat free-care line (DAP, SGA): the fields of an act slot it fills.
struct LigneForfaitSMG {
  QString presta;     // "DAP" / "SGA" when the line applies, else empty
  Decimal prixunitaire;
  Montant montantpaye;
  qint16 tauxremb = 0;
  Montant baseremb;
  Montant baserembthAMO;
};

struct EtatParcours {
  // The situation list (Formsoin.listmt) between two refills: the entry
  // selected when the last refill began (empty when none was), which the
  // refill selects again, emptied by the new-sheet reset; selectionsituation
  // is raised while the list changes its own selection.
  QString situationparcoursmemorisee;
  QStringList listesituations;
  bool selectionsituation = false;
  // Ceiling of an act's out-of-pathway majoration, set when the practitioner's
  // options are loaded.
  Montant plafondmtm = Montant::DepuisCentimes(500);

  // Free medical care under a prior agreement (CalculerSMG, RazSMG).
  Montant priseenchargeAMO;     // AMO bases of the acts not qualified "N"
  bool smgtoutSGS = true;
  bool smgactesDAP = false, smgactesSGA = false;
  bool smgaccordDAP = false, smgaccordSGA = false;
  QDate datesmgDAP, datesmgSGA;  // null after a reset
  LigneForfaitSMG ligneDAP, ligneSGA;

  QString codeDAP;   // "DAP" or empty
  Montant montantDAP;
  QString codeSGA;   // "SGA" or empty
  Montant montantSGA;
};

}  // namespace velorand::rules
