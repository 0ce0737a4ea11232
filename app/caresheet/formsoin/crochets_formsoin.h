#pragma once
// What the care-sheet form calls of the other care-sheet parts and areas: the
// act-string parser and entry box, the line binding, the pricing, the
// complementary choice, the care pathway, the patient identity. The program's
// are CrochetsFormsoinFeuille; the controller only ever calls this interface.

#include "caresheet/referentiel_ccam.h"
#include "cards/rights/droits_amo.h"
#include "caresheet/noms_feuille.h"
#include "caresheet/saisie_actes.h"
#include "caresheet/tarification_feuille.h"
#include "common/formulaire/modele_formulaire.h"
#include "rules/parcours/liste_parcours.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class ModeleFormsoin;

// The current patient's identity as the beneficiary choice left it.
struct IdentitePatient {
  QString nom, prenom, nomassure, prenomassure;
};

// The sheet's boxes the pricing reads, as the form shows them.
CasesFormulaire CasesDuFormulaire(const ModeleFormulaire& modele);

class CrochetsFormsoin {
 public:
  virtual ~CrochetsFormsoin() = default;

  // The speciality and prescriber lists (ChargeListesSpecialites).
  virtual void ChargeListesSpecialites() = 0;
  // The act string of entry line `ligne`, shown in the act box of grid row
  // `rangee`: parsed (true when it has errors), bound to act slots.
  virtual bool AnalyserSaisiePresta(int rangee, int ligne) = 0;
  virtual void AffecterLignePrestations(int ligne) = 0;
  // Pricing, totals and their display.
  virtual void CalculerRemboursements() = 0;
  // The pricing again, skipped when nothing it reads has changed since the
  // last pricing made while a stamp is kept (GarderTampon).
  virtual void RecalculerRemboursementsSiModifie() { CalculerRemboursements(); }
  // While true, each pricing keeps a stamp of what it read (the save keeps
  // it from its recomputation to its end); false forgets it.
  virtual void GarderTampon(bool garder) { (void)garder; }
  virtual void CalculerTotauxFeuille() = 0;
  // The last computation found a forced AMO amount (forcagebaseAMO).
  virtual bool forcagebaseAMO() const { return false; }
  virtual void AfficherMontantsRembourses() = 0;
  // The act box of row `rangee` redrawn with line `ligne`'s text, caret at its
  // end; with garderFond false it takes the focus colour first.
  virtual void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) = 0;
  // Editing keys of an act box: a typed character (KeyPress) and the special
  // keys End, Home, Left, Right, Delete (KeyDown).
  virtual void SaisiePrestaTouche(int rangee, int ligne, QChar touche) = 0;
  virtual void SaisiePrestaToucheSpeciale(int rangee, int ligne, int touche, int maj) = 0;
  // The assured person's address on the assured side (AfficherAdresseAssure).
  virtual void AfficherAdresseAssure() = 0;
  // Empties the group array of the invoice being formatted.
  virtual void ViderGroupesFSE() = 0;
  virtual IdentitePatient identitePatient() = 0;
  // The complementary mode of the sheet (ChoixModeComplementaire): sets
  // tpcomp of the sheet and recomputes; answers the row number of the
  // beneficiary's contract in mutuelles4 (0: none).
  virtual qint32 ChoixModeComplementaire() = 0;
  // The care pathway: the situation list (garder: the chosen situation stays
  // when still offered), its check, the reset of its boxes.
  virtual void RemplirListeParcours(bool garder) = 0;
  virtual void ControlerParcours() = 0;
  // The list is changing its own selection: its click handler waits.
  virtual bool selectionSituationEnCours() const { return false; }
  virtual void RazParcoursFormsoin() = 0;
  // The patient's declared treating doctor: the current practitioner
  // (AfficherMedecinTraitant), or another one with his names
  // (ChargerMedecinTraitant, false when none is declared).
  virtual bool AfficherMedecinTraitant() = 0;
  virtual bool ChargerMedecinTraitant(QString& nom, QString& prenom) = 0;
  // Records the current practitioner (ProposerMedecinTraitant, after asking)
  // or the doctor named in nomoriente and prenomoriente (MajMedecinTraitant)
  // as the patient's treating doctor.
  virtual void ProposerMedecinTraitant() = 0;
  virtual void MajMedecinTraitant() = 0;
  // The free-care results of the sheet cleared (RazSMG).
  virtual void RazSMG() = 0;
  // The portable-terminal context of the chosen patient (ChargeContexteTLA).
  virtual void ChargeContexteTLA() = 0;

  // What the hooks ask back of the form's controller, which sets them once:
  // where each act's coverage is read at its own dates (the card data, the
  // form's boxes, the card reading's re-read; unset: the codes the card
  // reading left, one coverage for the whole sheet); for the complementary
  // choice, the beneficiary's complementary rights open ("O"/"N"),
  // frmcompmanuel over ctx.complementaires.contratmanuel, and the rights display.
  std::function<cards::rights::SourceDroits()> sourceDroits;
  std::function<QString()> droitsComplementairesOuverts;
  std::function<void()> saisieContratManuel;
  std::function<void()> afficherDroitsPatient;
};

// The hooks of the rule areas (the complementary choice, the care pathway,
// the terminal's visit context, the totals, the invoice groups) without the
// act-string parser: the act box shows the typed text as it is (upper case,
// Backspace deletes) and is painted back when its line is left, the text
// counting as right; no line binding, no pricing.
class CrochetsFormsoinSansAnalyseur : public CrochetsFormsoin {
 public:
  CrochetsFormsoinSansAnalyseur(ContexteApplication& ctx, ModeleFormsoin& modele) : ctx_(ctx), modele_(modele) {}

  void ChargeListesSpecialites() override {}
  bool AnalyserSaisiePresta(int rangee, int ligne) override;
  void AffecterLignePrestations(int) override {}
  void CalculerRemboursements() override {}
  void CalculerTotauxFeuille() override;
  void AfficherMontantsRembourses() override {}
  void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) override;
  void SaisiePrestaTouche(int rangee, int ligne, QChar touche) override;
  void SaisiePrestaToucheSpeciale(int, int, int, int) override {}
  void AfficherAdresseAssure() override {}
  // The group array, its size counters and the series' running totals emptied.
  void ViderGroupesFSE() override;
  IdentitePatient identitePatient() override { return {}; }
  // The complementary insurers' choice of the sheet's mode on the form's
  // boxes; answers the convention applied, else the first row of the
  // sheet's contract (0: neither).
  qint32 ChoixModeComplementaire() override;
  // The care-pathway rules on the form's pathway boxes; the reset empties them.
  void RemplirListeParcours(bool garder) override;
  void ControlerParcours() override;
  bool selectionSituationEnCours() const override;
  void RazParcoursFormsoin() override;
  // The treating-doctor records of the care-pathway rules, for the current patient.
  bool AfficherMedecinTraitant() override;
  bool ChargerMedecinTraitant(QString& nom, QString& prenom) override;
  void ProposerMedecinTraitant() override;
  void MajMedecinTraitant() override;
  // Every act slot loses its free-care mark and amount.
  void RazSMG() override;
  // The patient row's visit context onto the form's accident and maternity
  // boxes, its coverage periods into the beneficiary's card data; refused
  // (with its warning) when the row was modified since the unload.
  void ChargeContexteTLA() override;

 protected:
  ContexteApplication& ctx_;
  ModeleFormsoin& modele_;
};

// The form's hooks as the program runs them: the act-string parser and its
// key-by-key editing (ctx.feuille.saisieactes), the binding of a line's
// parsed acts to act slots, the pricing, the patient identity of the Vitale
// reading, over the rule areas' hooks above.
class CrochetsFormsoinFeuille : public CrochetsFormsoinSansAnalyseur {
 public:
  // ccam: the CCAM reference of the parser and the binding; null: the program's.
  CrochetsFormsoinFeuille(ContexteApplication& ctx, ModeleFormsoin& modele, std::unique_ptr<ReferentielCCAM> ccam = {});
  ~CrochetsFormsoinFeuille() override;

  bool AnalyserSaisiePresta(int rangee, int ligne) override;
  void AffecterLignePrestations(int ligne) override;
  void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) override;
  void SaisiePrestaTouche(int rangee, int ligne, QChar touche) override;
  void SaisiePrestaToucheSpeciale(int rangee, int ligne, int touche, int maj) override;
  // r(4) to r(7) emptied, then, with a beneficiary and a current patient row,
  // the insured's address, postcode and town, the tick of the situation box
  // s(situassu) and, for situation 2, its note.
  void AfficherAdresseAssure() override;
  // The reimbursement computation of every act of the sheet, the one the
  // program gave (ctx.services.feuille.tarification); none: nothing is computed.
  void CalculerRemboursements() override;
  void RecalculerRemboursementsSiModifie() override;
  void GarderTampon(bool garder) override;
  // The totals, shown in the payment panel (c(5), mtpaye, tierspay, Montantregle).
  void CalculerTotauxFeuille() override;
  // The payment state: "En&registrer" when the amount typed settles what is
  // due, "Règlement partiel" otherwise; an amount that is not a number in red.
  void AfficherMontantsRembourses() override;
  // speciaprescrip and the prescriber names of combosaiprescripteur(1).
  void ChargeListesSpecialites() override;
  IdentitePatient identitePatient() override;

  // The parsed acts of the line last closed (actesanalyses), its count and
  // its index (-1: none yet).
  const QList<tSaisieActe>& actesAnalyses() const { return actesanalyses_; }
  qint16 nbActesAnalyses() const { return nbactesanalyses_; }
  int ligneAnalysee() const { return ligneanalysee_; }
  bool forcagebaseAMO() const override { return forcagebaseAMO_; }

 private:
  EnvironnementSaisie environnement() const;
  // Runs one parser step on ctx.feuille.saisieactes, then shows its messages.
  void analyser(const std::function<void(AnalyseurSaisie&)>& travail);
  // The act box of row `rangee` shows line `ligne`'s text when it exists.
  void redessiner(int rangee, int ligne);

  std::unique_ptr<ReferentielCCAM> ccam_;
  QList<tSaisieActe> actesanalyses_;
  qint16 nbactesanalyses_ = 0;
  int ligneanalysee_ = -1;
  // The key-down before the next typed character was the keypad's minus.
  // Whether the last computation found a forced AMO amount (forcagebaseAMO).
  bool forcagebaseAMO_ = false;
  // What the last pricing read and left, while GarderTampon holds; its
  // storage is kept from one save to the next.
  struct EntreesTarification;
  auto entrees() const;
  // Whether pricing again would give the sheet of the last pricing; if so,
  // the sheet is given back the unit prices that pricing read.
  bool reprendreTarification();
  bool garderTampon_ = false;
  std::unique_ptr<EntreesTarification> tampon_;
};

}  // namespace velorand::caresheet
