#pragma once
// The care-sheet form's side of the invoice check and the save: the value
// they read (caresheet/lecture_formsoin.h) built from the form's model in one
// place, and their changes made through the model.

#include "caresheet/lecture_formsoin.h"

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class ModeleFormsoin;

// The form's controls as they stand now.
LectureFormsoin LireFormsoin(const ModeleFormsoin& modele);

class FormsoinFactureModele : public FormsoinFacture {
 public:
  FormsoinFactureModele(ContexteApplication& ctx, ModeleFormsoin& modele) : ctx_(ctx), modele_(modele) {}

  LectureFormsoin lire() const override;
  void cocher(CaseFacture c, bool coche) override;
  void griserAME() override;
  void choisirNaturePiece(int index) override;
  void dateDePrescription(const QString& date) override;
  void dateDuJour(const QString& jour) override;
  void activerEnregistrement(bool actif) override;
  void afficherOnglet(int onglet) override;
  void montantRegle(const QString& texte) override;
  std::unique_ptr<cards::FormulaireCartes> formulaireCartes() override;
  std::unique_ptr<rules::parcours::FormeParcours> formeParcours() override;

 private:
  ContexteApplication& ctx_;
  ModeleFormsoin& modele_;
};

}  // namespace velorand::caresheet
