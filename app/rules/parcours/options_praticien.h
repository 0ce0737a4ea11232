#pragma once
// Formoptps1 "Options praticien": the practitioner's contract of access to
// care and the two installation dates the pathway rules read. It reads the
// practitioner's row as its caller hands it and gives the answers back on OK;
// it writes nothing itself.

#include "rules/parcours/reglages_communs.h"
#include "data/fenetres_praticien.h"

#include <functional>

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

class ModeleFormoptps1 : public ModeleReglages {
 public:
  ModeleFormoptps1();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace formoptps1 {
inline constexpr const char* kCadreContratAccesSoins = "Frame1";
inline constexpr const char* kContratAccesSoins = "Check1";
inline constexpr const char* kCadreNouvellementInstalle = "Frame2";
inline constexpr const char* kNouvellementInstalle = "Check2";
inline constexpr const char* kLegendeDateInstallation = "Label1";
inline constexpr const char* kDateInstallation = "Text1";
inline constexpr const char* kCadreZoneSousMedicalisee = "Frame3";
inline constexpr const char* kZoneSousMedicalisee = "Check3";
inline constexpr const char* kLegendeDateInstallationZone = "Label2";
inline constexpr const char* kDateInstallationZone = "Text2";
inline constexpr const char* kOK = "Command1";
}  // namespace formoptps1

struct ReponsesOptionsPraticien {
  QString optioncoordination;  // "O" or "N"
  QString datepreminstall;     // dd/mm/yyyy or empty
  QString dateinstallsm;
};

class ControleurFormoptps1 {
 public:
  ControleurFormoptps1(Dialogues& dialogues, const OptionsRowPraticien& row);

  ModeleFormoptps1& modele() { return m_; }
  // The top of a frame ("Frame1" to "Frame3") after the load's layout, in twips.
  int haut(const QString& cadre) const;
  // KeyPress of a date box: the stepping keys move a valid date and are swallowed (code set to 0).
  void touche(const QString& nom, int& code);

  // OK was pressed and accepted; the answers then hold.
  bool valide() const { return valide_; }
  const ReponsesOptionsPraticien& reponses() const { return reponses_; }
  // Told when OK closes the window.
  std::function<void()> fermer;

 private:
  void dateChangee(const QString& nom);
  void caseDate(const QString& caseNom, const QString& texte, const QString& date);
  void ok();

  Dialogues& dialogues_;
  ModeleFormoptps1 m_;
  int hautInstalle_;
  int hautZone_;
  bool valide_ = false;
  ReponsesOptionsPraticien reponses_;
};

// The answers into the practitioner's values the caller stores.
void CopierReponses(const ReponsesOptionsPraticien& r, PraticienCourant& p);

}  // namespace parcours
}  // namespace velorand::rules
