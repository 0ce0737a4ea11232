#pragma once
// The reimbursement computation of the care sheet in entry, its inputs taken
// from the application: the practitioner's current situation, the card and
// the chosen beneficiary, the settings, and the form's boxes given by the
// caller.

#include "caresheet/referentiel_ccam.h"
#include "caresheet/tarification_feuille.h"
#include "pricing/calcul_remboursements.h"
#include "pricing/remboursement_detail.h"
#include "rules/parcours/calcul_parcours.h"

namespace velorand {
struct ContexteApplication;
}

namespace velorand::pricing {

// The form's boxes the computation reads (the care sheet's).
using velorand::CasesFormulaire;

// The services the care sheet's computation runs with: the least behaviour
// of ServicesRemboursement, and CCAM acts rated from the rate tables by their
// regroupement code, through the program's CCAM reference (no CCAM
// exoneration rule answers yet). The window and the calcul-feuille command
// both use it.
class ServicesRemboursementFeuille : public ServicesRemboursement {
 public:
  // referentiel: the CCAM reference the rates ask.
  ServicesRemboursementFeuille(std::unique_ptr<ReferentielCCAM> referentiel, Dialogues& dialogues)
      : referentiel_(std::move(referentiel)), ccam_{*referentiel_, regles_, dialogues} {}
  // With the program's CCAM reference and the care-pathway majoration of the
  // sheet in entry: T14 and the ceiling read once for this recomputation.
  ServicesRemboursementFeuille(ContexteApplication& ctx, const CasesFormulaire& cases);
  ServicesCCAM* servicesCCAM() override { return &ccam_; }
  void CalculerParcours(EtatFeuille& etat, const ActeParcouru& pos) override;

 private:
  ContexteApplication* ctx_ = nullptr;
  QList<parcours::RegleT14> t14_;
  parcours::EntreesParcours parcours_;
  std::unique_ptr<ReferentielCCAM> referentiel_;
  ReglesExonerationCCAMProvisoires regles_;
  ServicesCCAM ccam_;
};

ParametresRemboursement ParametresDepuisContexte(const ContexteApplication& ctx, const CasesFormulaire& cases);

// Each act's dated coverage, as the card reading answers it.
using droits::CouvertureDatee;

// Runs the computation on ctx.feuille with the least services of the areas
// not built yet; the typed coverage of the degraded dialogs is written back.
// couverture: each act's dated coverage; unset: the codes the card reading
// left, one coverage for the whole sheet.
ResultatRemboursements CalculerRemboursementsFeuille(ContexteApplication& ctx, const CasesFormulaire& cases,
                                                     const CouvertureDatee& couverture = {});

// The detailed entry's act by act computations on ctx.feuille, with the same
// services as the sheet's; the CCAM reference rules are the caller's.
std::optional<int> CalculerRemboursementActeFeuille(ContexteApplication& ctx, const CasesFormulaire& cases,
                                                    SaisieDetaillee& detail, int numact, int ligne, int position,
                                                    const CouvertureDatee& couverture = {});
void CalculerTauxLigneCCAMFeuille(ContexteApplication& ctx, const CasesFormulaire& cases,
                                  ServicesDetailCCAM& reference, SaisieDetaillee& detail, int w,
                                  const CouvertureDatee& couverture = {});

}  // namespace velorand::pricing
