#pragma once
// frmcmu "Choix CMU": which kind of CMU contract applies to the sheet. The
// dialog's logic works on a copy of the CMU choice and of the sheet's CMU
// indicator; the window is thin over it. Annuler and the close box alike
// leave the choice as it was, with cmuannule set.

#include "rules/etat_complementaires.h"
#include "sheet/etat_feuille.h"

#include <QString>

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::cards {
class FormulaireCartes;
}

namespace velorand::cards::rights {

struct ResultatCMU {
  rules::ChoixCMU choix;
  bool topcmu = false;
  bool annule = true;
};

class DialogueCMU {
 public:
  // The load: "Autre contrat CMU..." and "Sortants de CMU " shown, no option chosen.
  DialogueCMU(Dialogues& dialogues, const rules::ChoixCMU& choix, bool topcmu);

  // Option1 "CMU caisse", Option2 "CMU référencée", Option3 the other CMU
  // contract, Option4 "Sortants de CMU "; 0: none.
  int option() const { return option_; }
  void choisirOption(int n);
  bool Check1Visible = false, Check5Visible = false, Text2Visible = false;
  bool Option3Visible = true, Option4Visible = true;
  bool Check5 = false;  // "Avec envoi direct à l'organisme"
  QString Text2;        // the other contract's code (10 characters at most)

  // OK: true when the dialog closes (a completed choice, or the accord
  // refused, which cancels it).
  bool ok();
  // Annuler and the close box: the choice as it was, cancelled.
  void annuler();
  // Once closed; a dialog left open counts as cancelled.
  ResultatCMU resultat() const { return ferme_ ? resultat_ : initial_; }
  bool ferme() const { return ferme_; }

 private:
  Dialogues& dialogues_;
  int option_ = 0;
  bool ferme_ = false;
  ResultatCMU resultat_;
  ResultatCMU initial_;
};

// The contract number of a completed choice: "99999997" CMU caisse,
// "88888888" (or "       R" with direct sending) CMU référencée,
// "55555551" leaving the CMU, else the typed contract.
QString ContratDuChoixCMU(const rules::ChoixCMU& choix);

// What every caller does with the closed dialog: the choice and the sheet's
// CMU indicator taken (a refused accord leaves the sheet without CMU), the
// indicators shown again when either changed. False: cancelled.
bool AppliquerChoixCMU(const ResultatCMU& r, rules::ChoixCMU& choix, sheet::facture& f,
                       FormulaireCartes& formulaire);

}  // namespace velorand::cards::rights
