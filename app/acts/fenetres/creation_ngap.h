#pragma once
// Formcreateacte "Création/Mise à jour express d'actes NGAP": the form's
// controls and its rules (the code box, the load when it is left, the change
// marks, the layouts, the checks and the save).

#include "acts/creation/creation_ngap.h"
#include "common/formulaire/modele_formulaire.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

class ModeleCreationNGAP : public ModeleFormulaire {
 public:
  ModeleCreationNGAP();
  // The six pages of the advanced layout, in order, and their captions.
  static const QStringList& Pages();
};

class ControleurCreationNGAP {
 public:
  // aujourdhui: the date the form takes as today (the clock's by default).
  explicit ControleurCreationNGAP(ContexteApplication& ctx, std::function<QDate()> aujourdhui = {});
  ModeleCreationNGAP& modele() { return m_; }
  // The window opens: every box empty, express layout, focus on the code.
  void Load();
  // A mouse button down on "&Annuler": leaving an empty code box is then not reported.
  void Command2MouseDown() { annulation_ = true; }
  bool avance() const { return avance_; }
  const MarquesCreation& marques() const { return marques_; }
  std::function<void()> fermer;

 private:
  void Text1Change();
  void charger();
  void afficher(const ActeNGAPCharge& r);
  FicheActeNGAP lire() const;
  void montrerNormalise(const FicheActeNGAP& f);
  void enregistrer();
  void basculer();
  void marquer(bool MarquesCreation::*marque);
  QDate aujourdhui() const { return aujourdhui_ ? aujourdhui_() : QDate::currentDate(); }

  ContexteApplication& ctx_;
  std::function<QDate()> aujourdhui_;
  ModeleCreationNGAP m_;
  SituationCreation situation_;
  ActeNGAPCharge charge_;
  MarquesCreation marques_;
  bool chargement_ = false, annulation_ = false, avance_ = false;
};

// The boxes of prestadiv's "O"/"N" columns and of prestaqual's Boolean columns: {control, column}.
const QList<std::pair<QString, QString>>& CasesDivers();
const QList<std::pair<QString, QString>>& CasesQualites();

}  // namespace velorand::acts
