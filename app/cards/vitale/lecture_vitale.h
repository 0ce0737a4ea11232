#pragma once
// The Vitale card reading: one reading of the rights (polling or asked for),
// the return codes' messages and actions, the opposition list, the re-read at
// the sheet's dates, the decoding into the card data with the beneficiary
// choice, and the beneficiary applied to the sheet.

#include "data/carte_vitale.h"
#include "cards/rights/droits_amo.h"
#include "cards/vitale/formulaire_cartes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include "common/interface_ssv.h"
#include "sheet/etat_feuille.h"

#include <optional>

class QTimer;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards {

namespace vitale {

class LecteurVitale;

// What the choice's OK does with the patient row of the beneficiary.
enum class DecisionPatient {
  Automatique,  // created when none matches, else the first match updated
  Creer,        // "Création patient" ticked
  MettreAJour,  // "Mise à jour Patient" ticked: the first match updated
  Aucune        // neither ticked: the row is left as it is
};

// What the beneficiary choice form (choixbenvit) works with and hands back:
// the card data to copy, the care-sheet form and the rights re-read of the
// reading, and OK on one beneficiary.
class ChoixBeneficiaireVitale {
 public:
  ChoixBeneficiaireVitale(LecteurVitale& lecteur, FormulaireCartes& formulaire);
  // One line per beneficiary: name, first name, birth date, quality.
  QStringList lignes() const;
  // OK on row `ligne` (0-based): the beneficiary is applied. False for a row
  // that is not a beneficiary (nothing changes).
  bool valider(int ligne);
  // OK from the form: its copy of the card data (century corrections
  // included) replaces the card data, then beneficiary `ligne` + 1 is applied
  // with the patient decision. False, changing nothing, for a copy that does
  // not hold that row.
  // `contrat`: the complementary contract the form confirmed, written into
  // the patient row (layout 2).
  // `numeroAdherent`: the member number typed on the form (Text1).
  bool valider(int ligne, const CarteVitale& carte, DecisionPatient decision,
               const sheet::complemebtairemutuelle* contrat = nullptr, const QString& numeroAdherent = {});
  bool valide() const { return valide_; }

  LecteurVitale& lecteur() { return lecteur_; }
  FormulaireCartes& formulaire() { return formulaire_; }

 private:
  LecteurVitale& lecteur_;
  FormulaireCartes& formulaire_;
  bool valide_ = false;
};

// What the Vitale reading asks of windows.
class FenetresVitale {
 public:
  virtual ~FenetresVitale() = default;
  // choixbenvit, modal.
  virtual void choixbenvit(ChoixBeneficiaireVitale& choix) = 0;
  // The practitioner card's PIN dialog (fcodepin) after a wrong PIN.
  virtual void codePin() = 0;
};

// What a return code of a rights read asks for.
enum ActionRetourVitale { Continuer = 0, Arreter = 1, Relire = 2 };

class LecteurVitale : public rights::RelectureDroits {
 public:
  LecteurVitale(ContexteApplication& ctx, FormulaireCartes& formulaire, FenetresVitale& fenetres);

  // One reading; the polling timer's interval may change, an opposed card stops it.
  void LectureVitale(QTimer& minuterie);
  // The main window's Vitale command: the card in the reader read as a new one.
  void LireVitaleCommande(QTimer& minuterie);
  int TraiteRetourLectureVitale(int code);
  // Whether the serial number `serie` is in the opposition list (layout 0: never).
  bool CarteEnOpposition(const QString& serie);
  // Forgets the card: layout 0, no card applied, the sheet's card data reset.
  void RazLectureVitale();
  // The rights read again at the sheet's dates when they changed since the last such read.
  void RelireDroitsVitale(QTimer& minuterie, const QDate& date1, const QDate& date2, const QString& date3);
  void RelireDroitsVitale(const QDate& date1, const QDate& date2, const QString& date3) override;
  // The groups of the last read into the card data, then the beneficiary
  // choice. A decoding that fails leaves no card (the card state is reset).
  void DecodeDonneesVitale();
  // Beneficiary n recorded as the patient of the sheet.
  void SelectionBeneficiaire(int n);
  // The choice's OK: beneficiary n applied (rights at the latest act date, the patient row).
  void AppliquerBeneficiaire(int n, DecisionPatient decision = DecisionPatient::Automatique,
                             const sheet::complemebtairemutuelle* contrat = nullptr,
                             const QString& numeroAdherent = {});
  // The patient's postcode in the sheet's insured-address postcode box r(5).
  void AfficherCPPatient();

  ContexteApplication& contexte() { return ctx_; }
  rights::SourceDroits source();

 private:
  void poserDisposition();
  // A read that found no usable card: forgotten, polled more slowly.
  void sansCarteUtilisable(QTimer& minuterie);
  // Output group 0 when it is the layout's assured group with more than two fields.
  std::optional<SSVbloc> groupeAssure(QTimer& minuterie);
  void modeCarteTest();
  ContexteApplication& ctx_;
  FormulaireCartes& formulaire_;
  FenetresVitale& fenetres_;
  QTimer* minuterie_ = nullptr;  // the Vitale polling timer the last reading was given
  // The serial number of the card last applied, until a poll finds the reader
  // empty: the polling does not offer it again while it stays in.
  QString serieNonRetiree_;
};

}  // namespace vitale
}  // namespace velorand::cards
