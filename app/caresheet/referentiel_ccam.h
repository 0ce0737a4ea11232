#pragma once
// What the care sheet asks of the CCAM reference and its rules when it binds
// an act (the local index and the SRT reference, the regroupement codes,
// modifiers and cabinet supplements), and its least-behaviour placeholder
// until the CCAM area is built: no act exists in the SRT reference, the
// look-ups answer false, empty or zero, as they do when the reference has no
// answer.

#include <QDate>
#include <QString>

namespace velorand {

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
  virtual double PrixUnitaireActe(const QString& code) = 0;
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
  virtual double SupplementCabinetSRT(const QString& code, QString& activite, QString& phase, const QDate& date) = 0;
};

class ReferentielCCAMProvisoire : public ReferentielCCAM {
 public:
  bool ActeExisteSRT(const QDate&, const QString&) override { return false; }
  bool ActeExisteLocal(const QString&) override { return false; }
  void CodeRegroupement(const QDate&, const QString&, QString&, QString&) override {}
  QString CodeRegroupementActe(const QString&) override { return {}; }
  double PrixUnitaireActe(const QString&) override { return 0; }
  bool ModificateursActe(const QDate&, const QString&, QString&, const QString&) override { return false; }
  bool LibelleCodeTB113(const QString&) override { return false; }
  void TypesModificateurs(const QString&, tableaumodificateursCCAM&, int) override {}
  bool SupplementCabinetApplicable(const QString&, QString&, QString&, const QDate&) override { return false; }
  double SupplementCabinetSRT(const QString&, QString&, QString&, const QDate&) override { return 0; }
};

}  // namespace velorand
