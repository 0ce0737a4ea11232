#pragma once
// What the rights dialogs read and tick on the care-sheet form: its boxes
// while the form is loaded; before, they are kept to be read.

#include "cards/rights/fenetres_droits.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class ModeleFormsoin;

class FormulaireDroitsFormsoin : public cards::rights::FormulaireDroitsSansFeuille {
 public:
  FormulaireDroitsFormsoin(ContexteApplication& ctx, ModeleFormsoin& modele) : ctx_(ctx), modele_(modele) {}

  void cocherALD(bool coche) override;                 // Check2
  void choisirPieceJustificative(int index) override;  // Combonpj
  void cocherAlsaceMoselle(bool coche) override;       // alsacemosnew
  bool tiersPayantAMO() const override;                // tpamo
  void cocherTiersPayantAMO() override;
  bool forcerCMU() const override;                     // CMU
  bool dreSansFse() const override;                    // dressfse
  void cocherDRE() override;                           // DRE
  // The treating-doctor panel from the patient's declaration (the form's
  // display sequence, given by its controller).
  void majParcoursSoins() override {
    if (parcours) parcours();
  }
  std::function<void()> parcours;

 private:
  bool ouverte(const char* nom) const;
  bool cochee(const char* nom) const;
  void cocher(const char* nom, bool coche);

  ContexteApplication& ctx_;
  ModeleFormsoin& modele_;
};

}  // namespace velorand::caresheet
