#pragma once
// What the rights dialogs touch on the care-sheet form beside the card
// boxes, the windows they open, and the boxes kept to be read where no form
// is shown.

#include "cards/feuille_cartes.h"
#include "cards/vitale/formulaire_cartes.h"
#include "sheet/etat_feuille.h"

#include <QString>

#include <optional>

namespace velorand::cards::rights {

class ChoixDroitsSansVitale;
class DialogueCMU;
class SaisieComplementaireManuelle;

// Boxes of Formsoin the rights dialogs read or set.
class FormulaireDroits {
 public:
  virtual ~FormulaireDroits() = default;
  virtual void cocherALD(bool coche) = 0;                    // Check2 "Concerne l'ALD"
  virtual void choisirPieceJustificative(int index) = 0;     // Combonpj
  virtual void cocherAlsaceMoselle(bool coche) = 0;          // alsacemosnew "Alsace-Moselle"
  virtual bool tiersPayantAMO() const = 0;                   // tpamo "AMO"
  virtual void cocherTiersPayantAMO() = 0;
  virtual bool forcerCMU() const = 0;                        // CMU "Forcer cmu"
  virtual bool dreSansFse() const = 0;                       // dressfse "Dre ss Fse"
  virtual void cocherDRE() = 0;                              // DRE "Dre"
  // The treating doctor's boxes after a coverage given by hand.
  virtual void majParcoursSoins() = 0;
};

// Without a care sheet (tools, tests, before Formsoin binds them): the boxes
// are kept here to be read; there is no pathway panel to fill, the calls are
// only counted.
class FormulaireDroitsSansFeuille : public FormulaireDroits {
 public:
  void cocherALD(bool coche) override { ald = coche; }
  void choisirPieceJustificative(int index) override { piece = index; }
  void cocherAlsaceMoselle(bool coche) override { alsace = coche; }
  bool tiersPayantAMO() const override { return tpamo; }
  void cocherTiersPayantAMO() override { tpamo = true; }
  bool forcerCMU() const override { return cmu; }
  bool dreSansFse() const override { return dressfse; }
  void cocherDRE() override { dre = true; }
  void majParcoursSoins() override { ++parcours; }
  std::optional<bool> ald, alsace;
  int piece = -1, parcours = 0;
  bool tpamo = false, cmu = false, dressfse = false, dre = false;
};

// What a rights dialog works with on the care sheet.
struct FeuilleDroits {
  FormulaireCartes& cartes;
  FormulaireDroits& cases;
  FeuilleSoinsCartes& feuille;
  // The sheet's data the dialogs read and record into (its invoice, lines
  // and dental mark), owned by the form that opens them.
  sheet::EtatFeuille& etat;
};

// The rights windows, modal. Each hands the user's actions to its logic; the
// close box is the logic's cancel.
class FenetresDroits {
 public:
  virtual ~FenetresDroits() = default;
  virtual void choixSansVitale(ChoixDroitsSansVitale& dialogue) = 0;  // frmchoixssvitale
  virtual void choixCMU(DialogueCMU& dialogue) = 0;                   // frmcmu
  virtual void compManuel(SaisieComplementaireManuelle& saisie) = 0;  // frmcompmanuel
  // An input box titled "Velorand"; none when cancelled.
  virtual std::optional<QString> saisie(const QString& invite) = 0;
  // The conventions editor fmajcomp, its contract box given; modal.
  virtual void editeurConventions(const QString& contrat) = 0;
};

}  // namespace velorand::cards::rights
