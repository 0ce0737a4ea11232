/*
 * Puts the checks, arguments and warnings in front of the act windows, then hands over to the
 * acts::FenetresActes it receives. The practitioner, the bases and the INI path are read from ctx,
 * and nothing is kept here between calls. The catalogue search is given a filled argument record,
 * while act creation and re-indexing go ahead only once their own conditions hold.
 */
#include "shell/commandes/commandes_actes.h"

#include "acts/base_ccam.h"
#include "data/bases.h"
#include "shell/commandes/tables_reference.h"
#include "shell/titre_shell.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::shell::commandes {

acts::RechercheCCAM RechercheDuPraticien(ContexteApplication& ctx, const QDate& dateFeuille) {
  acts::RechercheCCAM r;
  r.fichierIni = ctx.fichierinilocal;
  r.selection = false;
  r.edition = true;
  r.autresDonnees = true;
  r.progression = true;
  r.caisse = QString::number(ctx.cartes.praticien.caissepraticien).remove(QLatin1Char(' '));
  r.date = dateFeuille;
  // Returning here leaves speciality, activity and phase as RechercheCCAM sets them, as a query
  // without a row does.
  if (!ctx.bases) return r;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select specialite, defautCodeActivite, defautCodePhase from praticien where idps = ?"),
      {ctx.cartes.praticien.idpscourant});
  if (q.next()) {
    const QVariant specialite = q.value(0), activite = q.value(1), phase = q.value(2);
    // Only a Null takes the fallback: a blank activity is trimmed to an empty string, not turned
    // into "1".
    r.specialite = specialite.isNull() ? QString() : specialite.toString().trimmed();
    r.activite = activite.isNull() ? QStringLiteral("1") : activite.toString().trimmed();
    r.phase = phase.isNull() ? QStringLiteral("0") : phase.toString().trimmed();
  }
  return r;
}

void ReferentielCCAM(ContexteApplication& ctx, acts::FenetresActes& fenetres, const QDate& dateFeuille) {
  fenetres.CCAM_AfficherRecherche(RechercheDuPraticien(ctx, dateFeuille));
}

void CreationActesNGAP(ContexteApplication& ctx, acts::FenetresActes& fenetres, const std::function<void()>& nouvelleFeuille) {
  if (ctx.cartes.cps.situec == 0) {
    ctx.dialogues.message(kTitre, QStringLiteral("Pas de praticien en cours ... Réessayez plus tard"));
    return;
  }
  if (!DoubleAvertissement(ctx.dialogues, false)) return;
  fenetres.Formcreateacte();
  // Runs once the form call returns, whatever was done in it; an empty function is skipped.
  if (nouvelleFeuille) nouvelleFeuille();
}

void CreationActesCCAM(acts::FenetresActes& fenetres) { fenetres.FormCreateActeCCAM(); }

bool ReindexerCCAM(ContexteApplication& ctx, acts::FenetresActes& fenetres) {
  if (!acts::CCAM_OuvrirBase(ctx, ctx.fichierinilocal, QStringLiteral("general"), QStringLiteral("baseccam"))) {
    ctx.dialogues.message(kTitre, QStringLiteral("Erreur d'ouverture de la base CCAM."), Dialogues::Icone::Critique);
    return false;
  }
  fenetres.CCAM_VerifierIndexation(true, true);
  // True says that the base opened; the indexing call's outcome is not looked at.
  return true;
}

}  // namespace velorand::shell::commandes
