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
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

class ModeleFrmparspecia : public ModeleReglages {
 public:
  ModeleFrmparspecia();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace frmparspecia {
inline constexpr const char* kSpecialites = "List1";
inline constexpr const char* kSpecialiteExclue = "Check1";
// Validity of particular contexts, in months.
inline constexpr const char* kCadreDurees = "Frame1";
inline constexpr const char* kLegendeZoneSousMedicalisee = "Label3";
inline constexpr const char* kDureeZoneSousMedicalisee = "Text2";
inline constexpr const char* kUniteZoneSousMedicalisee = "Label4";
inline constexpr const char* kLegendeNouvellementInstalle = "Label1";
inline constexpr const char* kDureeNouvellementInstalle = "Text1";
inline constexpr const char* kUniteNouvellementInstalle = "Label2";
// Specific direct access, and outside it: compatible, minimum and maximum age.
inline constexpr const char* kCadreAccesDirect = "Frame2";
inline constexpr const char* kAccesDirectCompatible = "Check2";
inline constexpr const char* kAccesDirectAgeMin = "Text3";
inline constexpr const char* kLegendeAccesDirectAgeMax = "Label5";
inline constexpr const char* kAccesDirectAgeMax = "Text4";
inline constexpr const char* kCadreHorsAccesDirect = "Frame3";
inline constexpr const char* kHorsAccesDirectCompatible = "Check3";
inline constexpr const char* kHorsAccesDirectAgeMin = "Text6";
inline constexpr const char* kLegendeHorsAccesDirectAgeMax = "Label6";
inline constexpr const char* kHorsAccesDirectAgeMax = "Text5";
inline constexpr const char* kAppliquer = "Command2";
inline constexpr const char* kFermer = "Command1";
}  // namespace frmparspecia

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
}  // namespace velorand::rules
