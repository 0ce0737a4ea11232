#pragma once
// What the card readings read and tick on the care-sheet form: its controls
// while the form is loaded, the sheet's data otherwise.

#include "cards/vitale/formulaire_cartes.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class ModeleFormsoin;

class FormulaireCartesFormsoin : public cards::FormulaireCartesDonnees {
 public:
  FormulaireCartesFormsoin(ContexteApplication& ctx, ModeleFormsoin& modele);

  QString datefds() const override;
  bool actserie() const override;
  bool modeTLA() const override;
  bool fsevalid() const override;
  void cocherFsevalid(bool coche) override;
  bool fsessvitale() const override;
  bool desynchronise() const override;
  bool ame() const override;
  bool demandesComplementaires() const override;
  void annulerDemandesComplementaires() override;
  // The complementary indicators in the frame "Mutuelle/Complémentaire" of a
  // loaded form (the sheet's holder too).
  void afficherIndicateurs(const cards::IndicateursComplementaire& i) override;
  void recalculerRemboursements() override {
    if (recalculer) recalculer();
  }
  // The care sheet's computation and totals (set by its controller).
  std::function<void()> recalculer;

  // The hand-over's controls on a loaded form, through the model so that
  // each runs its reaction; a form not loaded falls back on the sheet's data.
  int caseFeuille(const QString& nom) const override;
  bool definirCaseFeuille(const QString& nom, int valeur) override;
  void definirTexteFeuille(const QString& nom, const QString& texte) override;
  void activerCaseFeuille(const QString& nom, bool actif) override;
  void definirOngletFeuille(int onglet) override;
  bool horsParcours() const override;
  void razParcours() override;
  void afficherDroitsPatient() override {
    if (afficherDroits) afficherDroits();
  }
  void choixModeComplementaire() override {
    if (modeComplementaire) modeComplementaire();
  }
  // The care pathway's reset, the rights display and the complementary mode
  // of the form (set by its owner); unset, the reset empties the
  // treating-doctor boxes.
  std::function<void()> razParcoursFormsoin, afficherDroits, modeComplementaire;
  bool laisserFeuillePrecedente() override { return !laisserFeuille || laisserFeuille(); }
  // The previous sheet's question and the sheet emptied for a new patient (set by its owner).
  std::function<bool()> laisserFeuille;

 private:
  // The form is loaded and holds the control.
  bool ouverte(const char* nom) const;
  int valeur(const char* nom) const;

  ContexteApplication& ctx_;
  ModeleFormsoin& modele_;
};

}  // namespace velorand::caresheet
