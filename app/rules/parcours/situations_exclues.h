#pragma once
// frmparexclusitu "Critères d'exclusion du parcours de soins": the rows of
// T152, the beneficiary situations that take a care sheet out of the care
// pathway. The list's enabled state is the mode: enabled, the selected row is
// edited; disabled, a new row is entered. Each save or deletion is one unit of
// work and sets FORCAGET.

#include "rules/parcours/reglages_communs.h"

namespace velorand {

struct ContexteApplication;

namespace parcours {

class ModeleFrmparexclusitu : public ModeleReglages {
 public:
  ModeleFrmparexclusitu();
};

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
}  // namespace velorand
