#pragma once
// The Vitale card reading: one reading of the rights (polling or asked for),
// the return codes' messages and actions, the opposition list, the re-read at
// the sheet's dates, the decoding into the card data with the beneficiary
// choice, and the beneficiary applied to the sheet.

#include "cards/rights/droits_amo.h"
#include "cards/vitale/formulaire_cartes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include "common/interface_ssv.h"

#include <optional>

class QTimer;

namespace velorand {

struct ContexteApplication;

namespace vitale {

class LecteurVitale;

// choixbenvit's logic: the beneficiaries of the card, OK on one of them.
class ChoixBeneficiaireVitale {
 public:
  explicit ChoixBeneficiaireVitale(LecteurVitale& lecteur);
  // One line per beneficiary: name, first name, birth date, quality.
  QStringList lignes() const;
  // OK on row `ligne` (0-based): the beneficiary is applied. False for a row
  // that is not a beneficiary (nothing changes).
  bool valider(int ligne);
  bool valide() const { return valide_; }

 private:
  LecteurVitale& lecteur_;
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

// Until the beneficiary choice form exists: the first beneficiary is taken; no PIN dialog.
class FenetresVitaleProvisoires : public FenetresVitale {
 public:
  void choixbenvit(ChoixBeneficiaireVitale& choix) override { choix.valider(0); }
  void codePin() override {}
};

// What a return code of a rights read asks for.
enum ActionRetourVitale { Continuer = 0, Arreter = 1, Relire = 2 };

class LecteurVitale : public droits::RelectureDroits {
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
  void AppliquerBeneficiaire(int n);

  ContexteApplication& contexte() { return ctx_; }
  droits::SourceDroits source() { return {ctx_, formulaire_, this}; }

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
};

}  // namespace vitale
}  // namespace velorand
