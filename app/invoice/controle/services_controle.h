#pragma once
// What the invoice check asks of its neighbours: the care-pathway entry
// check, the complementary tarification (its call and its last answer), the
// STS switch-code rule of the conventions, the sheet's totals that other
// areas compute, and the patient record. ServicesControleContexte answers
// from the running program.

#include "common/montant.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand::caresheet {
class FormsoinFacture;
}  // namespace velorand::caresheet

namespace velorand {

struct ContexteApplication;

namespace rules::complementaires {
struct Convention;
}

namespace invoice {

class ServicesActes;

// The last call of the complementary tarification and what it answered:
// the fields of its state (ctx.feuille.sts) under the check's names, read and written
// through.
struct ResultatsSTS {
  bool& erreursSTS;
  bool& informationsSTS;          // the call's warnings
  QString& texteerreursSTS;       // each line: code " : " text, CR LF
  QString& texteinformationsSTS;
  qint32& parametreSTS;           // the act number of the call
};

// The arguments of the STS switch-code rule in its mode 4.
struct EntreeAiguillageSTS {
  bool donneesCarteIntactes = false;  // not donneesAMCmodifiees
  bool piecejustif2 = false;          // facfse.cc.piecejustif is 2
  qint32 numeroconvention = 0;
  QString aiguillageCarte;            // the card's switch code, or empty
  QString aiguillageFeuille;          // facfse.cc.aiguillage
  QString aiguillageSTS, attestationpapier;
};

class ServicesControle {
 public:
  virtual ~ServicesControle() = default;

  // The care-pathway entry check, with its own messages: -1 the user
  // abandoned, -2 an anomaly the user accepted, anything else sound.
  virtual int VerifierSaisieParcours() = 0;
  // The complementary tarification called again; its answer is in sts().
  virtual void AppelerSTS(bool assistance, const QString& motif, int parametre, bool affichage) = 0;
  virtual ResultatsSTS& sts() = 0;
  // True when the switch code is wrong (the rule has shown its message).
  virtual bool ControleAiguillageSTS(const EntreeAiguillageSTS& entree,
                                     const rules::complementaires::Convention& convention) = 0;
  // The complementary data of the card were changed by hand (donneesAMCmodifiees).
  virtual bool DonneesAMCModifiees() = 0;

  // The AMO amount of the sheet paid in tiers payant, and the AMO coverage
  // of its free-care acts.
  virtual Montant TotalAMOTiersPayant() = 0;
  virtual Montant TotalPECAMOSMG() = 0;
  // The complementary part the act group sets put into their last series.
  virtual Montant TotalAMCGroupes() = 0;
  // The TLA data of the current patient were fetched (patient.tla_recup);
  // none when no patient row.
  virtual std::optional<bool> PatientTLARecupere() = 0;
  // The convention row of the sheet; none when it does not exist.
  virtual std::optional<rules::complementaires::Convention> Convention(qint32 numero) = 0;
  // The latest act date of the sheet (dateDernierActe).
  virtual QDate DateDernierActe() = 0;
  // The 1-based rank of the chosen beneficiary's complementary period
  // covering `date`, 0 when none.
  virtual int IndicePeriodeComplementaire(const QDate& date) = 0;
  // What the act walk asks of its neighbours.
  virtual ServicesActes& actes() = 0;
  // The act walk begins (after the sheet-level section).
  virtual void DebutParcoursActes() {}

  // The chosen beneficiary's coverage at `date`: the situation code, the
  // complementary number, whether complementary rights are open ("O" or
  // "N"), the guarantees of the covering complementary period.
  virtual QString CodeSituationBenef(const QDate& date) = 0;
  virtual QString NumeroComplementaireBenef(const QDate& date) = 0;
  virtual QString DroitsComplementairesOuverts(const QDate& date) = 0;
  virtual QString DonneeComplementaireALaDate(const QDate& date) = 0;
  // Whether the practitioner may bill through the portable terminal: 2 when
  // every terminal function is allowed.
  virtual int PraticienAutoriseTLA(qint32 idps) = 0;
};

// The portable terminal's rule for a practitioner belongs to the
// transmission area: ctx.services.facturation.regleTLA. Unset, no
// practitioner may bill through the terminal (0).

// The running program's answers.
class ServicesControleContexte : public ServicesControle {
 public:
  // formsoin: the care-sheet form whose boxes ("AME", "Série", "TLA") the
  // rights read and whose pathway boxes the entry check reads; null: the
  // sheet's data stand for them.
  explicit ServicesControleContexte(ContexteApplication& ctx, caresheet::FormsoinFacture* formsoin = nullptr);
  ~ServicesControleContexte() override;

  // The care-pathway rules' entry check on the form's pathway boxes; 0
  // without a form.
  int VerifierSaisieParcours() override;
  // The sheet's complementary tarification call (AppelerSTSFeuille); its
  // answer read back from ctx.feuille.sts.
  void AppelerSTS(bool assistance, const QString& motif, int parametre, bool affichage) override;
  // The last call's errors, warnings (informationsSTS) and act number.
  ResultatsSTS& sts() override { return sts_; }
  // The conventions' switch-code rule in its mode 4, with its messages.
  bool ControleAiguillageSTS(const EntreeAiguillageSTS& entree,
                             const rules::complementaires::Convention& convention) override;
  // As the beneficiary choice's OK left it.
  bool DonneesAMCModifiees() override;
  // The AMO total of the sheet when the AMO part is paid in tiers payant.
  Montant TotalAMOTiersPayant() override;
  // The AMO bases of the free-care sheet as CalculerSMG left them.
  Montant TotalPECAMOSMG() override { return ctx_.parcours.priseenchargeAMO; }
  // The complementary total of the last series the act group sets built.
  Montant TotalAMCGroupes() override;
  std::optional<bool> PatientTLARecupere() override;
  std::optional<rules::complementaires::Convention> Convention(qint32 numero) override;
  QDate DateDernierActe() override;
  int IndicePeriodeComplementaire(const QDate& date) override;
  ServicesActes& actes() override;
  QString CodeSituationBenef(const QDate& date) override;
  QString NumeroComplementaireBenef(const QDate& date) override;
  QString DroitsComplementairesOuverts(const QDate& date) override;
  QString DonneeComplementaireALaDate(const QDate& date) override;
  int PraticienAutoriseTLA(qint32 idps) override;

 private:
  ContexteApplication& ctx_;
  caresheet::FormsoinFacture* formsoin_;
  std::unique_ptr<cards::FormulaireCartes> formulaire_;
  ResultatsSTS sts_;
  std::unique_ptr<ServicesActes> actes_;
};

}  // namespace invoice
}  // namespace velorand
