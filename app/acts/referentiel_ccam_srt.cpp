/*
 * Answers the care sheet's CCAM questions by handing each one to a free function of the acts area,
 * along with the context received at construction. The class keeps no other state, so its methods
 * can be called in any order. Where a free function takes an output that the interface does not
 * offer, a local variable receives it and is dropped on return. The last function installs the
 * factory through which the care sheet obtains an instance.
 */
#include "acts/referentiel_ccam_srt.h"

#include "acts/actes_locaux.h"
#include "acts/controles_tables.h"
#include "acts/feries.h"
#include "acts/lookups_srt.h"
#include "common/conversions.h"

namespace velorand::acts {

bool ReferentielCCAMSRT::ActeExisteSRT(const QDate& date, const QString& code) {
  return CCAM_ActeExisteSRT(ctx_, date, code);
}

bool ReferentielCCAMSRT::ActeExisteLocal(const QString& code) { return CCAM_ActeExisteLocal(ctx_, code); }

void ReferentielCCAMSRT::CodeRegroupement(const QDate& date, const QString& code, QString& activite,
                                          QString& regroupement) {
  QString dateRegroupement;
  CTRLCCAM_CodeRegroupement(ctx_, date, code, activite, regroupement, dateRegroupement);
}

QString ReferentielCCAMSRT::CodeRegroupementActe(const QString& code) { return CCAM_CodeRegroupementActe(ctx_, code); }

Montant ReferentielCCAMSRT::PrixUnitaireActe(const QString& code) { return CCAM_PrixUnitaireActe(ctx_, code); }

bool ReferentielCCAMSRT::ModificateursActe(const QDate& date, const QString& code, QString& activite,
                                           const QString& modificateur) {
  return CTRLCCAM_ModificateursActe(ctx_, date, code, activite, modificateur);
}

bool ReferentielCCAMSRT::LibelleCodeTB113(const QString& modificateur) {
  QString libelle;
  return CCAM_LibelleCodeTB113(ctx_, modificateur, libelle);
}

// The only date that arrives here as text: it is parsed on the way, while the other methods
// receive a QDate.
void ReferentielCCAMSRT::TypesModificateurs(const QString& date, sheet::tableaumodificateursCCAM& modificateurs,
                                            int nombre) {
  CTRLCCAM_TypesModificateurs(ctx_, LireDateSaisie(date), modificateurs, nombre);
}

bool ReferentielCCAMSRT::SupplementCabinetApplicable(const QString& code, QString& activite, QString& phase,
                                                     const QDate& date) {
  Montant montant;
  return CCAM_SupplementCabinetApplicable(ctx_, code, activite, phase, date, montant);
}

Montant ReferentielCCAMSRT::SupplementCabinetSRT(const QString& code, QString& activite, QString& phase,
                                                 const QDate& date) {
  return CCAM_SupplementCabinetSRT(ctx_, code, activite, phase, date);
}

bool ReferentielCCAMSRT::TB1819(const QDate& date, const QString& code) { return CTRLCCAM_TB1819(ctx_, date, code); }

QString ReferentielCCAMSRT::ConsulterCCAM10(const QString& code) { return CCAM_ConsulterCCAM10(ctx_, code); }

bool ReferentielCCAMSRT::EstJourFerie(const QDate& date) {
  FeriesReferenceSRT reference(ctx_);
  // The acts:: prefix is required: inside the class the bare name finds this method, which hides
  // the namespace function of the same name.
  return acts::EstJourFerie(ctx_, reference, date);
}

// The factory captures nothing and builds a new object at each call. That object holds a reference
// to the context it was given, so the context must outlive it.
void BrancherReferentielCCAM(ServicesAires& services) {
  services.feuille.referentielCCAM = [](ContexteApplication& ctx) { return std::make_unique<ReferentielCCAMSRT>(ctx); };
}

}  // namespace velorand::acts
