#pragma once
// The per-sheet values the care-sheet form keeps beside its boxes: read at
// every new sheet, or left by its option reactions for the save, the
// pricing and the other areas.

#include "common/montant.h"

#include <QString>

namespace velorand::caresheet {

// The complementary values of an imported XML care sheet (IDFSECONTRATCOMP,
// IDFSEADHCOMP, IDFSEROUTAGECOMP, IDFSEDOMAINECOMP, IDFSEASSURECOMP).
struct ComplementaireXML {
  QString contrat, adherent, routage, domaine, assure;
};

struct EtatOptionsFeuille {
  // Main INI [options]: the flat participation's level and amount.
  int niveauPAV = 1;
  Montant montantPAV = Montant::DepuisCentimes(1800);
  // A payment recorded with payer code 99 carried to the next sheet, and
  // whether this sheet started with it.
  Montant montantreporte;
  bool reportapplique = false;
  // The practitioner coordination option of the signature ("N" after the
  // switch to the unsynchronised mode for want of a CPS PIN).
  QString optioncoordinationps;
  // "Prescription par Médecin SNCF" (Check5) and "100% par Médecin SNCF"
  // (Check3) ticked: the regime-4 rates read them.
  bool prescriptionSNCF = false;
  bool medecinSNCF100 = false;
  // An XML care-sheet import asks for the mode without card (2), and the
  // no-card situation code its file gives.
  int modefacturexml = 0;
  QString situationssvitaleXML;
  ComplementaireXML complementaireXML;
  // The answer of the degraded-mode dialog (6 accepted; 2 refused or closed).
  int reponsecouverture = 0;
  // The work-accident choice is filling the accident boxes.
  bool remplissageAT = false;
};

}  // namespace velorand::caresheet
