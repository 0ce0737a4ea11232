#pragma once
// frmcompmanuel "Tiers payant part complémentaire": the complementary
// coverage of the chosen beneficiary typed by hand, checked against the
// dates of the sheet and the conventions, then recorded into the sheet's
// complementary record, the card data and the form. The logic keeps the
// boxes and what an accepted entry will record; nothing outside it changes
// until "Ok" succeeds. "Annuler" and the close box alike leave everything as
// it was and hand back an empty contract (cancelled).

#include "cards/rights/fenetres_droits.h"

#include <QString>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards::rights {

class SaisieComplementaireManuelle {
 public:
  // The opening: the proposed contract in "Contrat", "Attest. présentée"
  // ticked unless "CMU caisse" was chosen, tab "Gestion unique".
  SaisieComplementaireManuelle(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille,
                               const QString& proposition);

  // The boxes, by their names.
  QString Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13;
  bool Check2 = false, Check3 = false, Check4 = false;
  QString Command4Tag = QStringLiteral("0");  // "1" once "Données Fiche" filled the boxes
  int onglet() const { return onglet_; }     // 0 "Gestion unique", 1 "Gestion séparée (DRE)"
  bool Text3Enabled = false, Text4Enabled = true, Text6Enabled = true;
  bool Text4Visible = false, Text6Visible = false, Text11Visible = true, Text12Visible = false, Text13Visible = false;

  void choisirOnglet(int index);
  // Leaving "Contrat" or "Routage": "Domaine" and "Hôte" enabled unless the
  // routing is "RO". (Leaving "Routage" does nothing while the convention
  // choice is shown.)
  void Text2_PerteFocus();
  void Text3_PerteFocus(bool choixConventionVisible = false);
  void Text5_PerteFocus();  // "Trt" on two digits when numeric
  void Text6_PerteFocus();  // "Hôte" on three digits when numeric
  void Text7_DoubleClic();  // the assured person's registration number from the card
  // A date box rewritten as typed dates are; true when it holds a date.
  static bool DateBoite(QString& texte);

  // "Données Fiche": the boxes from the current patient's record.
  void donneesFiche();
  // "Ok": true when the entry was recorded and the form closes; false when a
  // refusal keeps it open (its message shown).
  bool ok();
  // "Annuler" and the close box.
  void annuler();
  bool ferme() const { return ferme_; }
  // The accepted contract; empty when cancelled or left open.
  QString contrat() const { return accepte_ ? contrat_ : QString(); }

 private:
  bool refuser(const QString& message);
  void majDomaineHote();
  ContexteApplication& ctx_;
  FenetresDroits& fenetres_;
  FeuilleDroits& feuille_;
  int onglet_ = 0;
  bool occupe_ = false;
  bool ferme_ = false;
  bool accepte_ = false;
  QString contrat_;
};

// The form opened over the chosen beneficiary: `proposition` in "Contrat",
// and, when given, a routing code in "Routage". Returns the accepted
// contract, also left in contratmanuel; empty when cancelled.
QString SaisirComplementaireManuel(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille,
                                   const QString& proposition, const QString& routage = QString());

// The CMU forced on the sheet: frmcmu, then, unless cancelled, frmcompmanuel
// with the contract of the choice ("RO" routing for the fund's CMU or the
// referenced CMU without direct sending). True when the CMU choice was
// completed (the manual entry may still have been cancelled).
bool ForcerCMU(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille);

// frmcmu alone over the sheet's CMU choice: the result applied (the choice,
// topcmu, the indicators). True when completed, false when cancelled.
bool ChoisirCMU(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille);

}  // namespace velorand::cards::rights
