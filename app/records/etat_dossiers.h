#pragma once
// What the patient records hold between two openings of the patient window
// (ctx.dossiers): its use and the two flags of the patient sheet.

namespace velorand {

struct EtatDossiers {
  // 0: maintenance ("&Patients"), 1: selection ("&Choisir patient").
  int ModeFichePatient = 0;
  // The boxes hold a row loaded from the list.
  bool PatientCharge = false;
  // The boxes hold a new patient being typed.
  bool NouveauPatient = false;
};

}  // namespace velorand
