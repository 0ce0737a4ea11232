#pragma once
// The save of the care-sheet form assembled with its services (the card
// readings, the header sources, the sheet's payment, the services after the
// store with the draft's deletion offer), and the form's hooks given by the
// drafts and the invoice split. The program and the end-to-end tests build
// the same.

#include "invoice/enregistrement/enregistrement_feuille.h"
#include "invoice/enregistrement/reglement_formsoin.h"
#include "invoice/groups/sources_entete.h"

#include <QtGlobal>

#include <memory>

namespace velorand::cards {
class LectureCartes;
}  // namespace velorand::cards

namespace velorand::payments {

class BranchementFeuille {
 public:
  // Wires formsoin's save, "&Brouillon", the invoice count of "Part
  // complémentaire" and the least forms of the complementary tarification
  // commands; the objects live as long as this one.
  BranchementFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, cards::FormulaireCartes& cartes,
                     cards::LectureCartes& lecture);
  ~BranchementFeuille();

  invoice::EnregistrementFeuille& enregistrement() { return *enregistrement_; }
  invoice::LecturesEnregistrementCartes& lectures() { return *lectures_; }
  // The reload of draft `numero` into the form, for the beneficiary choice's OK.
  void RechargerBrouillon(qint32 numero);

 private:
  ContexteApplication& ctx_;
  caresheet::ControleurFormsoin& formsoin_;
  std::unique_ptr<invoice::LecturesEnregistrementCartes> lectures_;
  std::unique_ptr<invoice::ServicesEnteteContexte> entete_;
  std::unique_ptr<invoice::ReglementEnregistrementFormsoin> reglement_;
  std::unique_ptr<invoice::ServicesApresEnregistrement> apres_;
  std::unique_ptr<invoice::EnregistrementFeuille> enregistrement_;
};

}  // namespace velorand::payments
