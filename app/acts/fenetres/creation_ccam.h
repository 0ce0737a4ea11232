#pragma once
// FormCreateActeCCAM "Création/Mise à jour express d'actes CCAM": the form's
// controls and its rules (code entry and its check, act editing, OK, the
// deletion, ReinitialiserSaisie, "..." to the tariff-file import).

#include "acts/creation/creation_ccam.h"
#include "acts/personnels/tables_praticien.h"
#include "common/formulaire/modele_formulaire.h"

#include <functional>

namespace velorand::acts {

class ModeleCreationCCAM : public ModeleFormulaire {
 public:
  ModeleCreationCCAM();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace creationccam {
inline constexpr const char* kCadreAvertissement = "Frame1";
inline constexpr const char* kAvertissement = "Label1";
inline constexpr const char* kCadreActe = "Frame2";
inline constexpr const char* kImporterHorsCabinet = "Command1";
}  // namespace creationccam

class ControleurCreationCCAM {
 public:
  explicit ControleurCreationCCAM(ContexteApplication& ctx);
  ModeleCreationCCAM& modele() { return m_; }
  void Load();
  // "&Annuler" and Escape.
  void ReinitialiserSaisie();
  bool enEdition() const { return edition_; }
  std::function<void()> fermer;
  // The import from a CCAM tariff file (CCAMhorscab), modal.
  std::function<void()> ouvrirImport;

 private:
  void cbCodeActeChange();
  void verifierCode();
  void ok();
  void supprimer();
  void editer(bool oui);
  void chargerCodes();

  ContexteApplication& ctx_;
  ModeleCreationCCAM m_;
  bool edition_ = false, verification_ = false;
  std::optional<ActeCCAMLocal> acte_;
  std::optional<Montant> prixPerso_;
};

}  // namespace velorand::acts
