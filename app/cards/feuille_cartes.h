#pragma once
// What the card readings, the login and the rights dialogs call of the care
// sheet: the sheet rebuilt for a new practitioner, its bank list refilled, its
// acts side brought back, and its amounts computed again after the rights
// changed. The care sheet implements it (FeuilleSoins).

namespace velorand::cards {

class FeuilleSoinsCartes {
 public:
  virtual ~FeuilleSoinsCartes() = default;

  // Its layout, its construction for the current practitioner, the rights shown.
  virtual void ChargerParamFeuille() = 0;
  virtual void ConstruireFeuilleSoins() = 0;
  virtual void AfficherDroitsPatient() = 0;
  // The personal act list and the act entry of a speciality.
  virtual void ChargeActesPersonnels() = 0;
  virtual void ChargerSaisieActes(int specialite, int a, int b) = 0;
  // ChargeListeBanques: the payment panel's bank list refilled (sorted by
  // name, or the accounting program's banks) for the practitioner now current.
  virtual void ChargeListeBanques() = 0;
  // The acts side brought back when the insured side is on screen (its
  // button "Afficher actes" shown); nothing otherwise.
  virtual void RevenirAuxActes() = 0;

  // Amounts of the sheet.
  virtual void CalculerRemboursements() = 0;
  virtual void CalculerTotauxFeuille() = 0;
  virtual void AfficherMontantsRembourses() = 0;
};

}  // namespace velorand::cards
