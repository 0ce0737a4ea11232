#pragma once
// Small routines around the care sheet: a new sheet after a confirmation,
// care-pathway labels, lookup patterns.

#include "caresheet/noms_feuille.h"

#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

// True when the sheet may carry another date than today: [general]
// "autoriserdatedifferente" 1 in vlsoin.ini of the Windows folder, whatever
// main INI the command line named (the form, the save and the main window's
// date command read this one key).
bool DateFeuilleLibre(const ContexteApplication& ctx);

// True when any entry line holds an act string: the one test of whether
// starting over would drop typed acts.
bool FeuilleContientActes(const EtatFeuille& feuille);

// True when a care sheet is in use: a beneficiary chosen, acts typed, a
// payment recorded or an XML sheet being filled. Its patient is then the
// current one, which work outside the sheet must leave alone.
bool FeuilleEnUsage(const ContexteApplication& ctx);

// What a new sheet does on the care-sheet form; the form implements it.
class FormulaireNouvelleFeuille {
 public:
  virtual ~FormulaireNouvelleFeuille() = default;
  virtual void BasculerPanneauActes() = 0;
  // Resets the form and the sheet's data for a new invoice.
  virtual void InitialiserFeuilleSoins() = 0;
  virtual void AfficherPrescripteur() = 0;
  // Montantregle and mtpaye emptied, c(5) "0.00".
  virtual void ViderReglement() = 0;
  // Focus on datact(0), then on cp(0).
  virtual void PlacerFocusDebut() = 0;
  // Lets the event loop run `fois` times.
  virtual void Ceder(int fois) = 0;
  virtual void CurseurParDefaut() = 0;
};

// Before the sheet on screen is dropped (a new sheet, the program's end)
// while a line holds acts: "Attention la feuille précédente va être annulée !"
// asks whether to keep it in the draft (Oui: `stockerBrouillon`, -1 when
// stored), to drop it (Non) or to go back to it (Annuler). Without drafts (none
// given, drafts off, no patient) OK drops it. True: the sheet may go.
bool LaisserFeuilleEnCours(ContexteApplication& ctx, const std::function<int()>& stockerBrouillon);

// Empties the form for a new sheet, without a question.
void ViderPourNouvelleFeuille(ContexteApplication& ctx, FormulaireNouvelleFeuille& formulaire);

// Starts a new sheet, asking first (LaisserFeuilleEnCours). False when
// cancelled: nothing changed.
bool NouvelleFeuille(ContexteApplication& ctx, FormulaireNouvelleFeuille& formulaire,
                     const std::function<int()>& stockerBrouillon = {});

// The label of a care-pathway code ("T", "R", "D", "H", "O", "S", "U");
// any other code is returned as it is.
QString LibelleParcoursSoins(const QString& code);

// A pattern of "*" (any run) and "?" (any one) as a SQL LIKE pattern, escaped
// with a backslash.
QString MotifLike(const QString& motif);

}  // namespace velorand::caresheet
