#pragma once
// What the care sheet asks of the CCAM reference and its rules when it parses
// and binds an act (the local act table and the SRT reference, the
// regroupement codes, modifiers and cabinet supplements) and when it tests a
// holiday. The acts area answers it; the program gives that answer as a
// service (ctx.services.feuille.referentielCCAM). A program without the acts area knows
// no CCAM act: no act exists in the SRT reference, the look-ups answer false,
// empty or zero, as they do when the reference has no answer, and a holiday
// is one of the local table.

#include "caresheet/services_feuille.h"
#include "common/montant.h"
#include "caresheet/noms_feuille.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class ReferentielCCAM {
 public:
  virtual ~ReferentielCCAM() = default;
  // Each look-up answers by default as the reference does when it has no
  // answer (false, empty, zero): an act it does not know.
  // CCAM_ActeExisteSRT / CCAM_ActeExisteLocal.
  virtual bool ActeExisteSRT(const QDate& /*date*/, const QString& /*code*/) { return false; }
  virtual bool ActeExisteLocal(const QString& /*code*/) { return false; }
  // CTRLCCAM_CodeRegroupement: may change the activity and the regroupement code.
  virtual void CodeRegroupement(const QDate& /*date*/, const QString& /*code*/, QString& /*activite*/,
                                QString& /*regroupement*/) {}
  // CCAM_CodeRegroupementActe / CCAM_PrixUnitaireActe of an act created outside the reference.
  virtual QString CodeRegroupementActe(const QString& /*code*/) { return {}; }
  virtual Montant PrixUnitaireActe(const QString& /*code*/) { return {}; }
  // CTRLCCAM_ModificateursActe: the modifier applies to the act (the activity may change).
  virtual bool ModificateursActe(const QDate& /*date*/, const QString& /*code*/, QString& /*activite*/,
                                 const QString& /*modificateur*/) {
    return false;
  }
  // CCAM_LibelleCodeTB113: the modifier has a label.
  virtual bool LibelleCodeTB113(const QString& /*modificateur*/) { return false; }
  // CTRLCCAM_TypesModificateurs.
  virtual void TypesModificateurs(const QString& /*date*/, tableaumodificateursCCAM& /*modificateurs*/,
                                  int /*nombre*/) {}
  // CCAM_SupplementCabinetApplicable / CCAM_SupplementCabinetSRT (activity and phase may change).
  virtual bool SupplementCabinetApplicable(const QString& /*code*/, QString& /*activite*/, QString& /*phase*/,
                                           const QDate& /*date*/) {
    return false;
  }
  virtual Montant SupplementCabinetSRT(const QString& /*code*/, QString& /*activite*/, QString& /*phase*/,
                                       const QDate& /*date*/) {
    return {};
  }
  // CTRLCCAM_TB1819: the act is in force at the date ("CCAM-18" at the date,
  // "CCAM-19" at today's date).
  virtual bool TB1819(const QDate& /*date*/, const QString& /*code*/) { return false; }
  // CCAM_ConsulterCCAM10: the first field of "CCAM-10" today ("Non pris en charge"...).
  virtual QString ConsulterCCAM10(const QString& /*code*/) { return {}; }
  // The program's holiday test: the reference's holiday table for the
  // practitioner's fund, then the local table.
  virtual bool EstJourFerie(const QDate& date) = 0;
};

// A reference for ctx: the one the program gave (tests that need the real
// one give it too), else one that knows no CCAM act.
std::unique_ptr<ReferentielCCAM> ReferentielCCAMDuProgramme(ContexteApplication& ctx);

}  // namespace velorand::caresheet
