/*
 * Works out where the mailbox folders of a practitioner lie, creates them, and records processing
 * errors and refusals of lots. Paths are built in layers, with RacineBAL giving the root,
 * NumeroBAL the mailbox folder and SousDossier the subfolder; each layer ends in '/', so they are
 * simply joined. CreerBoitesAuxLettres goes through CheminsBALPraticien like any other caller, so
 * the folders it creates are those looked up later. Errors are inserted into ERREURS_RSP, while a
 * refusal is marked on the invoices of the lot.
 */
#include "transmission/envoi/boites.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/profil.h"
#include "data/bases.h"

#include <QDir>

namespace velorand::transmission {

namespace {
// Brings a folder path to the form the callers join: "C:\Velorand\BAL" becomes "C:/Velorand/BAL/".
// An empty path would become "/", so defaults must be applied before the call.
QString AvecBarre(QString chemin) {
  chemin.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!chemin.endsWith(QLatin1Char('/'))) chemin += QLatin1Char('/');
  return chemin;
}
QString SousDossier(ContexteApplication& ctx, const char* section, const char* cle, const char* defaut) {
  QString s = LireTexte(ctx.fichierinilocal, section, cle, QString::fromLatin1(defaut)).trimmed();
  if (s.isEmpty()) s = QString::fromLatin1(defaut);
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A subfolder stays inside its mailbox.
  while (s.startsWith(QLatin1Char('/'))) s.remove(0, 1);
  // Any ".." drops the whole configured value, not just that part: "In\..\..\x" for the inbox
  // falls back to "In/".
  if (s.contains(QLatin1String(".."))) s = QString::fromLatin1(defaut).replace(QLatin1Char('\\'), QLatin1Char('/'));
  return AvecBarre(s);
}
}  // namespace

QString RacineBAL(ContexteApplication& ctx) {
  const QString balpath =
      LireTexte(ctx.fichierinilocal, "general", "balpath", QStringLiteral("C:\\Velorand\\BAL\\"), 256).trimmed();
  return AvecBarre(ctx.espace.chemin(balpath.isEmpty() ? QStringLiteral("C:\\Velorand\\BAL\\") : balpath));
}

QString NoFacturationPraticienCourant(ContexteApplication& ctx) {
  // Both parts of the identification must be present, although only noidentfac is returned. An
  // empty result means failure, already reported to the user.
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT noidentfac FROM praticien WHERE idps = ? AND noidentfac IS NOT "
                                                   "NULL AND cleidentfac IS NOT NULL"),
                                    {ctx.cartes.praticien.idpscourant});
  if (q.next()) return q.value(0).toString();
  ctx.dialogues.message(QStringLiteral("Velorand"),
                        QStringLiteral("Erreur grave : Impossible de récupérer l'identification de facturation du "
                                       "praticien en cours"),
                        Dialogues::Icone::Critique);
  return {};
}

QString NumeroBAL(const QString& emetteur) { return emetteur.left(8); }

bool EmetteurDeLaBoite(ContexteApplication& ctx, const QString& boite, const QString& emetteur) {
  // Keeping the last nine characters removes the "0" that LoginRSS puts in front: "0123456789" is
  // compared as "123456789".
  const QString e = emetteur.trimmed().right(9);
  // An absent sender counts as belonging to the box; otherwise its first eight characters must
  // equal the box name.
  if (e.isEmpty() || NumeroBAL(e) == boite.trimmed()) return true;
  const PraticienCourant& p = ctx.cartes.praticien;
  // During a replacement, the number of the replaced practitioner is accepted too, whatever the
  // box.
  return p.moderemplacement != 0 && e == (p.noidentfacremplace.trimmed() + p.cleidentfacremplace.trimmed()).right(9);
}

QString LoginRSS(const QString& emetteur) { return QStringLiteral("0") + emetteur; }

QString CheminsBALPraticien(ContexteApplication& ctx, const QString& nofacturation, DossierBAL index) {
  const QString racine = RacineBAL(ctx);
  // Answered before the number is used, so nofacturation may be empty for the root. For Out with
  // default settings, "123456789" gives the root followed by "12345678/Out/".
  if (index == DossierBAL::Racine) return racine;
  const QString praticien = racine + NumeroBAL(nofacturation.trimmed()) + QLatin1Char('/');
  switch (index) {
    case DossierBAL::Praticien: return praticien;
    case DossierBAL::In: return praticien + SousDossier(ctx, "inbox", "balinpath", "In\\");
    case DossierBAL::Out: return praticien + SousDossier(ctx, "outbox", "baloutpath", "Out\\");
    case DossierBAL::Err: return praticien + SousDossier(ctx, "RSS", "balerrpath", "Err\\");
    case DossierBAL::Conv: return praticien + SousDossier(ctx, "RSS", "balconvpath", "Conv\\");
    case DossierBAL::Div: return praticien + SousDossier(ctx, "RSS", "baldivpath", "Div\\");
    case DossierBAL::Racine: break;
  }
  return {};
}

QStringList BoitesAuxLettres(ContexteApplication& ctx) {
  QStringList boites;
  // Returns bare folder names in name order, without those ending in "OLD" in any case; a missing
  // root gives an empty list.
  for (const QString& nom : QDir(RacineBAL(ctx)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (!nom.endsWith(QLatin1String("OLD"), Qt::CaseInsensitive)) boites << nom;
  return boites;
}

bool CreerBoitesAuxLettres(ContexteApplication& ctx) {
  auto creer = [&](const QString& chemin) {
    // mkpath creates missing parents and also succeeds on an existing folder, so the whole
    // creation can be repeated.
    if (QDir().mkpath(chemin)) return true;
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Impossible de créer le répertoire boite aux lettres '%1'.").arg(chemin),
                          Dialogues::Icone::Critique);
    return false;
  };
  if (!creer(RacineBAL(ctx))) return false;
  QSqlQuery q = ctx.bases->executer(QStringLiteral(
      "SELECT noidentfac FROM praticien WHERE noidentfac IS NOT NULL AND cleidentfac IS NOT NULL ORDER BY noidentfac"));
  while (q.next()) {
    const QString no = q.value(0).toString().trimmed();
    // A blank number would give an empty mailbox name and put the subfolders directly under the
    // root.
    if (no.isEmpty()) continue;
    for (DossierBAL d : {DossierBAL::Praticien, DossierBAL::In, DossierBAL::Out, DossierBAL::Err, DossierBAL::Conv,
                         DossierBAL::Div})
      if (!creer(CheminsBALPraticien(ctx, no, d))) return false;
  }
  return true;
}

void CreerErreurTraitement(ContexteApplication& ctx, const ErreurTraitement& e, CompteursRun* run) {
  data::BasesDonnees& bd = *ctx.bases;
  // Stays null without a lot or when the lot is not found. Otherwise it takes the numeric number,
  // or the DRE text if that number is 0, the same precedence as in ChargerVisuArl.
  QVariant notrans;
  if (e.lot != 0) {
    QSqlQuery l = bd.executer(QStringLiteral("SELECT ENV_ARL_NO_LOT, ENV_ARL_NO_LOT_DRE FROM ENVOI_LOT WHERE ENV_CODE = ?"),
                              {e.lot});
    if (l.next())
      notrans = l.value(0).toInt() != 0 ? QVariant(QString::number(l.value(0).toInt())) : QVariant(l.value(1).toString());
  }
  bd.executer(QStringLiteral("INSERT INTO ERREURS_RSP (ERSP_DATE_RSP, ERSP_NO_FSE, ERSP_NO_LOT, ERSP_NO_LOT_TRANS, "
                             "ERSP_LIBELLE, ERSP_REMARQUES, ERSP_CODEBAL, ERSP_NOM_FICHIER, ERSP_CHEMIN_FICHIER, "
                             "ERSP_CORRIGEE, ERSP_SIGNALEE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
              {bd.valeurDateHeure(QDateTime::currentDateTime()), e.facture, QString::number(e.lot), notrans,
               e.libelle.left(100), e.remarques, e.codebal, e.nomfichier.left(255), e.cheminfichier.left(255)});
  // run is optional; with null the error is stored but not counted.
  if (run) run->nouvelleserreurs += 1;
}

bool CreerErreurTraitementUneFois(ContexteApplication& ctx, const ErreurTraitement& e, CompteursRun* run) {
  // The label is cut to 100 characters exactly as on insertion, or a longer one would never match
  // its stored row. Only uncorrected errors block a new one, so the same error can return after
  // correction. The invoice plays no part in the test.
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NO_LOT = ? AND "
                                                   "ERSP_LIBELLE = ? AND ERSP_CORRIGEE = 0"),
                                    {QString::number(e.lot), e.libelle.left(100)});
  if (q.next() && q.value(0).toLongLong() > 0) return false;
  CreerErreurTraitement(ctx, e, run);
  return true;
}

void MarquerLotRefuse(ContexteApplication& ctx, qint32 lot) {
  data::BasesDonnees& bd = *ctx.bases;
  // Applies to every invoice of the lot: the acknowledgement is marked as received, so
  // ChargerVisuArl shows its details, and acceptance is set to 0.
  bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_ARL = -1, SDES_DATE_ARL = ?, SDES_ACCEPTEE = 0 WHERE "
                             "SDES_NO_LOT = ?"),
              {bd.valeurDateHeure(QDateTime::currentDateTime()), lot});
}

}  // namespace velorand::transmission
