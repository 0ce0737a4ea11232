#pragma once
// The care sheet as the card tests see it: nothing they ask of it has an
// effect, as when no form is loaded.

#include "cards/feuille_cartes.h"

namespace velorand::cards {

class FeuilleSansEffet : public FeuilleSoinsCartes {
 public:
  void ChargerParamFeuille() override {}
  void ConstruireFeuilleSoins() override {}
  void AfficherDroitsPatient() override {}
  void ChargeActesPersonnels() override {}
  void ChargerSaisieActes(int, int, int) override {}
  void ChargeListeBanques() override {}
  // Counted: the CPS reading asks it before anything else.
  void RevenirAuxActes() override { ++retoursAuxActes; }
  int retoursAuxActes = 0;
  void CalculerRemboursements() override {}
  void CalculerTotauxFeuille() override {}
  void AfficherMontantsRembourses() override {}
};

}  // namespace velorand::cards
