#pragma once
// ftesttarifs, the tariff test tools' window: the situations test, the
// tariff dump and the copy of personal tariffs between specialities.

#include "common/formulaire/modele_formulaire.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

class ModeleTestTarifs : public ModeleFormulaire {
 public:
  ModeleTestTarifs();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace testtarifs {
inline constexpr const char* kDuRegime = "Text1";
inline constexpr const char* kAuRegime = "Text2";
inline constexpr const char* kTesterSituations = "Command1";
inline constexpr const char* kTesterActes = "Command3";
inline constexpr const char* kCadreRecopie = "Frame1";
inline constexpr const char* kDeLaSpecialite = "Text3";
inline constexpr const char* kVersLaSpecialite = "Text4";
inline constexpr const char* kRecopierTarifs = "Command4";
inline constexpr const char* kFermer = "Command2";
}  // namespace testtarifs

class ControleurTestTarifs {
 public:
  explicit ControleurTestTarifs(ContexteApplication& ctx);
  ModeleTestTarifs& modele() { return m_; }
  void Load();
  std::function<void()> fermer;
  // The care sheet's recompute and one yield to the event loop.
  std::function<void()> recalculer, ceder;

 private:
  ContexteApplication& ctx_;
  ModeleTestTarifs m_;
};

}  // namespace velorand::acts
