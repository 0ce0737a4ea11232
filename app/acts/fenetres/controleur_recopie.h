#pragma once
// Frecupperso "Recopie des actes personnels CCAM": the practitioners offered
// and the copy of the chosen one's personal CCAM tariffs and saved entries.

#include "common/formulaire/modele_formulaire.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

class ModeleRecopie : public ModeleFormulaire {
 public:
  ModeleRecopie();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace recopie {
inline constexpr const char* kLegendePraticiens = "Label1";
inline constexpr const char* kPraticiens = "List1";
inline constexpr const char* kRecopierActesCCAM = "Check1";
inline constexpr const char* kRecopierSaisies = "Check2";
inline constexpr const char* kAnnuler = "Command2";
inline constexpr const char* kRecopier = "Command1";
}  // namespace recopie

class ControleurRecopie {
 public:
  explicit ControleurRecopie(ContexteApplication& ctx);
  ModeleRecopie& modele() { return m_; }
  void Load();
  std::function<void()> fermer;

 private:
  ContexteApplication& ctx_;
  ModeleRecopie m_;
};

}  // namespace velorand::acts
