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
