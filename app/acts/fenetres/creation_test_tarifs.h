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
