#pragma once
// The start-up windows of the program (input boxes, PIN form, login, the main
// window with every area wired as the program runs it): a person's, or a
// script's when one answers. main() and the program-level tests share them.

#include "cards/dialogs/fenetres_cps_qt.h"
#include "cards/rights/fenetres_droits.h"
#include "beneficiaries/fenetres/choixbenvit_qt.h"
#include "cards/vitale/formulaire_cartes.h"
#include "cards/vitale/lecture_vitale.h"
#include "caresheet/liste_actes.h"
#include "payments/branchement_feuille.h"
#include "shell/aires.h"
#include "shell/demarrage.h"
#include "shell/script_reponses.h"

#include <memory>

namespace velorand::caresheet {
class FeuilleSoinsFormsoin;
}  // namespace velorand::caresheet

namespace velorand::shell {

// What the program sets up once per run before any window: every window fits
// its screen. (What the lower areas ask of the higher ones is ctx.services,
// shell/programme/services_programme.h.)
void BrancherCrochetsProgramme();

// How the program makes the areas that live over the main window: the
// transmission, the purge, the reference-table and rule windows.
Aires::Fabriques FabriquesDuProgramme(ContexteApplication& ctx);

class FenetresProgramme : public FenetresDemarrage {
 public:
  // script: the answers of a run without a person; null: a person answers.
  FenetresProgramme(ContexteApplication& ctx, ScriptReponses* script) : ctx_(ctx), script_(script) {}
  ~FenetresProgramme() override;

  std::optional<QString> saisie(const QString& question, const QString& proposition) override;
  ChoixPin codePin(cards::cps::SaisiePinCPS& saisie) override;
  std::unique_ptr<FenetrePrincipale> creerFenetrePrincipale(ContexteApplication& ctx) override;
  SaisieLogin login(int essai) override;

  // The care sheet's save command, once the main window is made.
  payments::BranchementFeuille* branchement() const { return branchement_.get(); }
  // The care-sheet form of the main window, once made.
  caresheet::FeuilleSoinsFormsoin* formsoin() const { return formsoin_; }
  // The beneficiary choice's windows, once the main window is made.
  beneficiaries::FenetresVitaleQt* fenetresVitale() const { return fenetresVitaleQt_; }

 private:
  ContexteApplication& ctx_;
  ScriptReponses* script_;
  std::unique_ptr<cards::cps::FenetresCPSQt> fenetresCPS_;
  std::unique_ptr<cards::FormulaireCartes> formulaireCartes_;
  std::unique_ptr<cards::vitale::FenetresVitale> fenetresVitale_;
  // The care-sheet boxes the XML import's checks set (the supporting document).
  std::unique_ptr<cards::rights::FormulaireDroits> casesDroits_;
  std::unique_ptr<payments::BranchementFeuille> branchement_;
  caresheet::FeuilleSoinsFormsoin* formsoin_ = nullptr;
  beneficiaries::FenetresVitaleQt* fenetresVitaleQt_ = nullptr;
  // The care-sheet form's personal act list.
  std::unique_ptr<caresheet::ListeActes> listeActes_;
};

}  // namespace velorand::shell
