#pragma once
// frmparexclusitu "Critères d'exclusion du parcours de soins": the rows of
// T152, the beneficiary situations that take a care sheet out of the care
// pathway. The list's enabled state is the mode: enabled, the selected row is
// edited; disabled, a new row is entered. Each save or deletion is one unit of
// work and sets FORCAGET.

#include "rules/parcours/reglages_communs.h"

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

class ModeleFrmparexclusitu : public ModeleReglages {
 public:
  ModeleFrmparexclusitu();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace frmparexclusitu {
inline constexpr const char* kSituations = "List1";
inline constexpr const char* kCadreCriteres = "Frame1";
inline constexpr const char* kLibelle = "Text8";
inline constexpr const char* kRegime = "Text1";
inline constexpr const char* kCaisse = "Text2";
inline constexpr const char* kCentre = "Text3";
inline constexpr const char* kNIR = "Text4";
inline constexpr const char* kMutuelle = "Text5";
inline constexpr const char* kAgeMin = "Text6";
inline constexpr const char* kAgeMax = "Text7";
inline constexpr const char* kNouveau = "Command2";
inline constexpr const char* kSupprimer = "Command4";
inline constexpr const char* kAppliquer = "Command3";
inline constexpr const char* kFermer = "Command1";
}  // namespace frmparexclusitu

class ControleurFrmparexclusitu {
 public:
  explicit ControleurFrmparexclusitu(ContexteApplication& ctx);

  ModeleFrmparexclusitu& modele() { return m_; }
  // Fills the list and selects its first entry.
  void charget152();
  bool controle();
  void misajour();
  void supprimer();

 private:
  void afficher();
  bool nouvelleLigne() const;

  ContexteApplication& ctx_;
  ModeleFrmparexclusitu m_;
};

}  // namespace parcours
}  // namespace velorand::rules
