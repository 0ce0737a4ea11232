#pragma once
// What the rules area (the complementary conventions, their imports and
// windows, the care-pathway windows) asks of the areas above it and of the
// program's windows. The program builds them once (shell/programme) and
// checks that none is missing; a test sets on its own context those it needs.

#include "rules/imports/lignes_import.h"

#include <QString>

#include <functional>

class QWidget;

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules::complementaires {

class ChoixConvention;

// The convention choice window, shown modally over the logic; returns once it is closed.
using FenetreChoixConvention = std::function<void(ChoixConvention&)>;

// The special contract rows (CMU, AME...) that the convention import lays
// down in an empty table.
using ContratsSpeciaux = std::function<void(data::BasesDonnees&)>;

// What the convention editor asks of the care sheet: the sheet's complementary
// contract (which the editor will not delete, and whose change it watches),
// and, when closing after that contract was changed, the chosen beneficiary
// dropped, then a new sheet (which may ask, false when the user kept the
// sheet), then the patient's identity cleared whatever the answer.
struct FeuilleConventions {
  std::function<QString()> ContratFeuille;
  std::function<bool()> NouvelleFeuille;
  std::function<void()> RazIdentitePatient;
  std::function<void()> OterBeneficiaire;
};

struct ServicesRegles {
  // The convention choice window (the program's windows). Unset: the choice
  // ends as its close box would.
  FenetreChoixConvention fenetreChoixConvention;
  // The special contract rows of the reference update (settings). Unset: an
  // import into an empty table stops with an error.
  ContratsSpeciaux contratsSpeciaux;
  // The care sheet as the convention editor sees and resets it (the main
  // window). Unset: no sheet, so no contract of it to keep or reset.
  FeuilleConventions feuilleConventions;
  // The table editor on the convention rows (mode 4), which the editor's
  // "Ancienne table" opens (the main window). Unset: the button does nothing.
  std::function<void()> editeurTablesConventions;

  // For tests only, never given by the program:
  // called with each care-pathway or convention window once it is laid out, before it runs;
  std::function<void(QWidget*)> essaiFenetres, essaiFenetresConventions;
  // frmimptab's load wait in milliseconds, and its file choice (unset: the open-file dialog).
  int attenteImportTable = 2000;
  ChoixFichier choixFichierImportTable;
};

}  // namespace velorand::rules::complementaires
