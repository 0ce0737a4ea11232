#pragma once
// What the care sheet asks of the CCAM reference and its rules when it parses
// and binds an act (the local act table and the SRT reference, the
// regroupement codes, modifiers and cabinet supplements) and when it tests a
// holiday. The acts area answers it; the program gives that answer once at
// start-up (DefinirReferentielCCAM). Until it is given (tools, tests without
// the acts area) the least behaviour answers: no act exists in the SRT
// reference, the look-ups answer false, empty or zero, as they do when the
// reference has no answer, and a holiday is one of the local table.

#include "common/montant.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace velorand {

struct ContexteApplication;
struct tableaumodificateursCCAM;

class ReferentielCCAM {
 public:
  virtual ~ReferentielCCAM() = default;
  // CCAM_ActeExisteSRT / CCAM_ActeExisteLocal.
  virtual bool ActeExisteSRT(const QDate& date, const QString& code) = 0;
  virtual bool ActeExisteLocal(const QString& code) = 0;
  // CTRLCCAM_CodeRegroupement: may change the activity and the regroupement code.
  virtual void CodeRegroupement(const QDate& date, const QString& code, QString& activite, QString& regroupement) = 0;
  // CCAM_CodeRegroupementActe / CCAM_PrixUnitaireActe of an act created outside the reference.
  virtual QString CodeRegroupementActe(const QString& code) = 0;
  virtual Montant PrixUnitaireActe(const QString& code) = 0;
  // CTRLCCAM_ModificateursActe: the modifier applies to the act (the activity may change).
  virtual bool ModificateursActe(const QDate& date, const QString& code, QString& activite,
                                 const QString& modificateur) = 0;
  // CCAM_LibelleCodeTB113: the modifier has a label.
  virtual bool LibelleCodeTB113(const QString& modificateur) = 0;
  // CTRLCCAM_TypesModificateurs.
  virtual void TypesModificateurs(const QString& date, tableaumodificateursCCAM& modificateurs, int nombre) = 0;
  // CCAM_SupplementCabinetApplicable / CCAM_SupplementCabinetSRT (activity and phase may change).
  virtual bool SupplementCabinetApplicable(const QString& code, QString& activite, QString& phase,
                                           const QDate& date) = 0;
  virtual Montant SupplementCabinetSRT(const QString& code, QString& activite, QString& phase, const QDate& date) = 0;
  // CTRLCCAM_TB1819: the act is in force at the date ("CCAM-18" at the date,
  // "CCAM-19" at today's date).
  virtual bool TB1819(const QDate& date, const QString& code) = 0;
  // CCAM_ConsulterCCAM10: the first field of "CCAM-10" today ("Non pris en charge"...).
  virtual QString ConsulterCCAM10(const QString& code) = 0;
  // The program's holiday test: the reference's holiday table for the
  // practitioner's fund, then the local table.
  virtual bool EstJourFerie(const QDate& date) = 0;
};

class ReferentielCCAMProvisoire : public ReferentielCCAM {
 public:
  // ctx: whose bases hold the local holiday table; null: no holiday.
  explicit ReferentielCCAMProvisoire(ContexteApplication* ctx = nullptr) : ctx_(ctx) {}
  bool ActeExisteSRT(const QDate&, const QString&) override { return false; }
  bool ActeExisteLocal(const QString&) override { return false; }
  void CodeRegroupement(const QDate&, const QString&, QString&, QString&) override {}
  QString CodeRegroupementActe(const QString&) override { return {}; }
  Montant PrixUnitaireActe(const QString&) override { return {}; }
  bool ModificateursActe(const QDate&, const QString&, QString&, const QString&) override { return false; }
  bool LibelleCodeTB113(const QString&) override { return false; }
  void TypesModificateurs(const QString&, tableaumodificateursCCAM&, int) override {}
  bool SupplementCabinetApplicable(const QString&, QString&, QString&, const QDate&) override { return false; }
  Montant SupplementCabinetSRT(const QString&, QString&, QString&, const QDate&) override { return {}; }
  bool TB1819(const QDate&, const QString&) override { return false; }
  QString ConsulterCCAM10(const QString&) override { return {}; }
  bool EstJourFerie(const QDate& date) override;

 private:
  ContexteApplication* ctx_;
};

// The reference the program answers with, given once at start-up by the
// shell; tests that need the real one give it too.
using FabriqueReferentielCCAM = std::function<std::unique_ptr<ReferentielCCAM>(ContexteApplication&)>;
void DefinirReferentielCCAM(FabriqueReferentielCCAM fabrique);
// A reference for ctx: the one given, else the least behaviour above.
std::unique_ptr<ReferentielCCAM> ReferentielCCAMDuProgramme(ContexteApplication& ctx);

}  // namespace velorand
