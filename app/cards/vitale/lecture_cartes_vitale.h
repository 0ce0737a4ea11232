#pragma once
// The card reading of the main window, both cards: the practitioner card's
// reading with the Vitale card's beside it.

#include "cards/cps/lecture_cps.h"
#include "cards/vitale/lecture_vitale.h"

namespace velorand::cards::vitale {

// The Vitale reading's windows over the practitioner card's: the PIN dialog
// is fcodepin; the beneficiary choice is the beneficiaries area's form.
class FenetresVitaleCPS : public FenetresVitale {
 public:
  FenetresVitaleCPS(ContexteApplication& ctx, cps::FenetresCPS& fenetres) : ctx_(ctx), fenetres_(fenetres) {}
  void codePin() override;

 private:
  ContexteApplication& ctx_;
  cps::FenetresCPS& fenetres_;
};

class LectureCartesVitale : public cps::LectureCartesCPS {
 public:
  LectureCartesVitale(ContexteApplication& ctx, FeuilleSoinsCartes& feuille, cps::FenetresCPS& fenetresCPS,
                      FormulaireCartes& formulaire, FenetresVitale& fenetresVitale)
      : LectureCartesCPS(ctx, feuille, fenetresCPS, formulaire), ctx_(ctx), vitale_(ctx, formulaire, fenetresVitale) {}
  void LectureVitale(QTimer& minuterie) override { vitale_.LectureVitale(minuterie); }
  void LireVitaleCommande(QTimer& minuterie) override { vitale_.LireVitaleCommande(minuterie); }
  void IndicesChampsPeriodes() override;
  LecteurVitale& vitale() { return vitale_; }

 private:
  ContexteApplication& ctx_;
  LecteurVitale vitale_;
};

}  // namespace velorand::cards::vitale
