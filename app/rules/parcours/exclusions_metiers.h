#pragma once
// frmparspecia "Paramétrage spécialités exclues et contextes particuliers":
// speciality by speciality, the exclusion from the care pathway and the two
// age ranges of table specialites, and the durations of the two particular
// contexts of table T18 (1: newly installed general practitioner, 2: under-
// served zone). Each Apply is one unit of work and sets FORCAGET.

#include "rules/parcours/reglages_communs.h"

#include <functional>

namespace velorand {

struct ContexteApplication;

namespace parcours {

class ModeleFrmparspecia : public ModeleReglages {
 public:
  ModeleFrmparspecia();
};

class ControleurFrmparspecia {
 public:
  // cps: the practitioner card whose current speciality is preselected.
  ControleurFrmparspecia(ContexteApplication& ctx, const DonneesCPS& cps);

  ModeleFrmparspecia& modele() { return m_; }
  // Fills the list and preselects the current situation's speciality; false
  // (after "Aucune spécialité n'existe") when the window must not stay open.
  bool chargespecia();
  // Validates and normalises the entries; shows its refusal itself.
  bool controle();
  // Writes the entries of the selected speciality.
  void enregistre();

 private:
  void afficher();
  void changement();
  int codeSelectionne() const;

  ContexteApplication& ctx_;
  QString specialiteCourante_;
  ModeleFrmparspecia m_;
  bool chargement_ = false;
};

}  // namespace parcours
}  // namespace velorand
