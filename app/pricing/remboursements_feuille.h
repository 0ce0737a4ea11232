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
using velorand::caresheet::CasesFormulaire;

// The CCAM rules of the reference over the sheet's acts: the three
// invoice-wide rules (C-Pu, C-Base, C-exofacture) and the two exoneration
// rules of one act. The acts area answers them; the program gives them as a
// service (ctx.services.tarification.reglesCCAM).
class ReglesCCAMFeuille : public ReglesExonerationCCAM {
 public:
  virtual void PrixUnitaireFacture(sheet::EtatFeuille& etat) = 0;
  virtual void BaseFacture(sheet::EtatFeuille& etat) = 0;
  virtual void ExoFacture(sheet::EtatFeuille& etat) = 0;
};

// The services the care sheet's computation runs with: ServicesRemboursement's
// defaults, CCAM acts rated from the rate tables by their
// regroupement code through the program's CCAM reference, and the program's
// CCAM rules when they were given (ctx.services.tarification; without them no rule
// runs). The window and the calcul-feuille command both use it.
class ServicesRemboursementFeuille : public ServicesRemboursement {
 public:
  // referentiel: the CCAM reference the rates ask; no CCAM rules.
  ServicesRemboursementFeuille(std::unique_ptr<caresheet::ReferentielCCAM> referentiel, Dialogues& dialogues)
      : referentiel_(std::move(referentiel)), ccam_{*referentiel_, sansRegles_, dialogues} {}
  // With the program's CCAM reference and rules, the care-pathway
  // majoration of the sheet in entry (T14 and the ceiling read once for this
  // recomputation), the complementary share of the sheet's contract and the
  // complementary tarification call.
  ServicesRemboursementFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases);
  // The same over the CCAM reference given.
  ServicesRemboursementFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                               std::unique_ptr<caresheet::ReferentielCCAM> referentiel);
  ServicesCCAM* servicesCCAM() override { return &ccam_; }
  void CalculerParcours(sheet::EtatFeuille& etat, const caresheet::ActeParcouru& pos) override;
  // The act's complementary share from the sheet's contract rules.
  Montant PartComplementaire(const sheet::prestation_facturee& acte) override;
  void PrixUnitaireFacture(sheet::EtatFeuille& etat) override;
  void BaseFacture(sheet::EtatFeuille& etat) override;
  void ExoFacture(sheet::EtatFeuille& etat) override;
  // The sheet's complementary tarification call (AppelerSTSFeuille).
  void AppelerSTS(sheet::EtatFeuille& etat) override;

 private:
  ContexteApplication* ctx_ = nullptr;
  QList<rules::parcours::RegleT14> t14_;
  rules::parcours::EntreesParcours parcours_;
  std::unique_ptr<caresheet::ReferentielCCAM> referentiel_;
  ReglesExonerationCCAM sansRegles_;
  std::unique_ptr<ReglesCCAMFeuille> regles_;
  ServicesCCAM ccam_;
};

ParametresRemboursement ParametresDepuisContexte(const ContexteApplication& ctx,
                                                 const caresheet::CasesFormulaire& cases);

// Each act's dated coverage, as the card reading answers it.
using cards::rights::CouvertureDatee;

// Runs the computation on ctx.feuille with the program's services; the typed coverage of the degraded dialogs is written back.
// couverture: each act's dated coverage; unset: the codes the card reading
// left, one coverage for the whole sheet.
ResultatRemboursements CalculerRemboursementsFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                                                     const CouvertureDatee& couverture = {});

// The detailed entry's act by act computations on ctx.feuille, with the same
// services as the sheet's; the CCAM reference rules are the caller's.
std::optional<int> CalculerRemboursementActeFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                                                    SaisieDetaillee& detail, int numact, int ligne, int position,
                                                    const CouvertureDatee& couverture = {});
void CalculerTauxLigneCCAMFeuille(ContexteApplication& ctx, const caresheet::CasesFormulaire& cases,
                                  ServicesDetailCCAM& reference, SaisieDetaillee& detail, int w,
                                  const CouvertureDatee& couverture = {});

}  // namespace velorand::pricing
