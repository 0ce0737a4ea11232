/*
 * Connects the drafts to the care-sheet form and tells the user the outcome through annonceEtat
 * when that callback is set. Each call builds a short-lived Brouillons, so nothing is carried from
 * one call to the next except through the context and the base. A reload by patient narrows step
 * by step: find the draft, turn away one already billed, then read it and let the form draw the
 * lines shown. The class at the end passes the after-save steps on to the drafts, the acts report
 * and the accounting transfer.
 */
#include "payments/brouillons_formsoin.h"

#include "payments/lb2035/transfert_fse.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "payments/rapport_actes/rapport_actes.h"

namespace velorand::payments {

// The row is read again at each call. No base, no current number or a row since deleted all give
// the default value, with courant false.
PatientBrouillon PatientCourant(ContexteApplication& ctx) {
  PatientBrouillon p;
  if (!ctx.bases || ctx.idpatientcourant <= 0) return p;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT identifiant, nom, prenom, secuassu FROM patient WHERE identifiant = ?"),
      {ctx.idpatientcourant});
  if (!q.next()) return p;
  p.courant = true;
  p.identifiant = q.value(0).toInt();
  p.nom = q.value(1).toString();
  p.prenom = q.value(2).toString();
  p.secuassu = q.value(3).toString();
  return p;
}

int StockerBrouillonFeuille(ContexteApplication& ctx) {
  if (!ctx.bases) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("La base des brouillons n'est pas ouverte : le brouillon n'est pas stocké."),
                          Dialogues::Icone::Critique);
    return 0;
  }
  const PatientBrouillon patient = PatientCourant(ctx);
  // The Brouillons object ends with this statement, and its block list and draft number with it;
  // only the result code is kept.
  const int r = Brouillons(ctx, *ctx.bases).StockerBrouillon(patient);
  // The sheet empties after a draft: the user is told where it went.
  if (r == -1 && ctx.services.facturation.annonceEtat)
    ctx.services.facturation.annonceEtat(
        patient.courant
            ? QStringLiteral("Feuille de soins gardée dans le brouillon pour %1 %2 : elle revient quand ce patient est "
                             "choisi à nouveau (menu Fichier, Ouvrir Brouillon).")
                  .arg(patient.nom.trimmed(), patient.prenom.trimmed())
            : QStringLiteral("Feuille de soins gardée dans le brouillon, sans dossier patient : elle ne pourra pas "
                             "être reprise."));
  return r;
}

namespace {

void AnnoncerBrouillonRepris(ContexteApplication& ctx) {
  if (!ctx.services.facturation.annonceEtat) return;
  // The name comes from the current patient, not from the draft, so the patient must already be
  // the current one when a reload is announced.
  const PatientBrouillon patient = PatientCourant(ctx);
  ctx.services.facturation.annonceEtat(
      QStringLiteral("Brouillon repris pour %1 %2 : la feuille de soins gardée est de nouveau à l'écran.")
          .arg(patient.nom.trimmed(), patient.prenom.trimmed()));
}

}  // namespace

bool RechargerBrouillonFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, qint32 numero) {
  if (!ctx.bases) return false;
  const bool repris = Brouillons(ctx, *ctx.bases).RechargerBrouillon(
      numero, [&formsoin](int ligne, int rangee) { formsoin.AfficherLigneBrouillon(ligne, rangee); });
  if (repris) AnnoncerBrouillonRepris(ctx);
  return repris;
}

bool RechargerBrouillonChoisi(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, qint32 numero) {
  if (!ctx.bases) return false;
  const FactureBrouillon facture = Brouillons(ctx, *ctx.bases).Facturation(numero);
  // An unknown number also counts as not billed and goes on to the reload, where the read decides.
  if (!facture.facture()) return RechargerBrouillonFeuille(ctx, formsoin, numero);
  if (ctx.services.facturation.annonceEtat) {
    const PatientBrouillon patient = PatientCourant(ctx);
    ctx.services.facturation.annonceEtat(
        QStringLiteral("Le brouillon de %1 %2 a été facturé depuis (%3) : il ne revient pas sur la feuille ; « Ouvrir "
                       "Brouillon » du menu Fichier le montre.")
            .arg(patient.nom.trimmed(), patient.prenom.trimmed(), facture.texte()));
  }
  // A billed draft and a failed read both return false; only the message tells them apart.
  return false;
}

bool RechargerBrouillonPatientFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin,
                                      qint32 identifiant) {
  // Tests the same setting as Brouillons::RechargerBrouillonPatient, but goes through
  // RechargerBrouillonChoisi so that a billed draft is announced instead of passed over silently.
  if (!ctx.bases || identifiant <= 0 || ctx.parametres.brouillonsactifs != 1) return false;
  const std::optional<qint32> numero = Brouillons(ctx, *ctx.bases).BrouillonDuPatient(identifiant);
  return numero && RechargerBrouillonChoisi(ctx, formsoin, *numero);
}

// Defined here because the header only declares ControleurFormsoin in advance, and modele() needs
// the full type. It is static, as the constructor calls it.
const ModeleFormulaire* ServicesApresEnregistrementBrouillons::ModeleRecu(caresheet::ControleurFormsoin* formsoin) {
  return formsoin ? &formsoin->modele() : nullptr;
}

void ServicesApresEnregistrementBrouillons::ProposerSuppressionBrouillon(qint32 patient, qint32 numero,
                                                                        const QDate& date) {
  // The number and date make up the invoice to mark the draft with; a number of 0 leads to the
  // question without a mark.
  if (ctx_.bases) Brouillons(ctx_, *ctx_.bases).ProposerSuppressionBrouillon(patient, {numero, date});
}

// The invoice number is not used: the report works from the context alone.
void ServicesApresEnregistrementBrouillons::ReporterActesDossierPatient(qint32) {
  rapport::ReporterActesDossierPatient(ctx_);
}

void ServicesApresEnregistrementBrouillons::TransfertFSELb2035() {
  if (formsoin_) lb2035::TransfertFSELb2035(ctx_, *formsoin_, 0);
}

}  // namespace velorand::payments
