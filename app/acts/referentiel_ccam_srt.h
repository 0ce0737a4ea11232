#pragma once
// The care sheet's CCAM reference (caresheet/referentiel_ccam.h) answered by
// the SRT questions and the local act table of this area. The program gives
// it as a service (BrancherReferentielCCAM); tests that need the real
// reference give it on their context too, or build one.

#include "caresheet/referentiel_ccam.h"

namespace velorand {
struct ServicesAires;
}

namespace velorand::acts {

class ReferentielCCAMSRT : public caresheet::ReferentielCCAM {
 public:
  explicit ReferentielCCAMSRT(ContexteApplication& ctx) : ctx_(ctx) {}

  bool ActeExisteSRT(const QDate& date, const QString& code) override;
  bool ActeExisteLocal(const QString& code) override;
  void CodeRegroupement(const QDate& date, const QString& code, QString& activite, QString& regroupement) override;
  QString CodeRegroupementActe(const QString& code) override;
  Montant PrixUnitaireActe(const QString& code) override;
  bool ModificateursActe(const QDate& date, const QString& code, QString& activite,
                         const QString& modificateur) override;
  bool LibelleCodeTB113(const QString& modificateur) override;
  // date: the entry line's date as typed; one that is not a date asks nothing.
  void TypesModificateurs(const QString& date, sheet::tableaumodificateursCCAM& modificateurs, int nombre) override;
  bool SupplementCabinetApplicable(const QString& code, QString& activite, QString& phase, const QDate& date) override;
  Montant SupplementCabinetSRT(const QString& code, QString& activite, QString& phase, const QDate& date) override;
  bool TB1819(const QDate& date, const QString& code) override;
  QString ConsulterCCAM10(const QString& code) override;
  // EstJourFerie of the acts area, through the reference's holiday table.
  bool EstJourFerie(const QDate& date) override;

 private:
  ContexteApplication& ctx_;
};

// Gives ReferentielCCAMSRT to the care sheet and the pricing
// (services.feuille.referentielCCAM).
void BrancherReferentielCCAM(ServicesAires& services);

}  // namespace velorand::acts
