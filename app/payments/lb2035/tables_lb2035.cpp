#include "payments/lb2035/tables_lb2035.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/journal.h"
#include "payments/lb2035/ecriture_lb2035.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace velorand::lb2035 {

namespace {

const QString Attention = QStringLiteral("Attention");
const QString Banques = QStringLiteral("Les banques émettrices ne correspondront pas à celles de votre comptabilité. ");

QString Local(ContexteApplication& ctx, const QString& chemin) {
  try {
    return CheminLocal(ctx.espace, chemin);
  } catch (const Erreur&) {
    return {};  // a path out of the workspace is a file that cannot be found
  }
}

void Introuvable6(ContexteApplication& ctx, const QString& lien) {
  ctx.dialogues.message(Attention,
                        QStringLiteral("Impossible de trouver le fichier  ") + lien +
                            QStringLiteral("  vérifiez s'il n'a pas été supprimé ou déplacé.\n\r") + Banques,
                        Dialogues::Icone::Critique);
}

// The error of a statement on the accounting program's base: its lock is the
// open session (3051).
ErreurLb2035 ErreurRequete(const QSqlError& e) {
  const QString texte = e.text();
  if (texte.contains(QStringLiteral("locked"), Qt::CaseInsensitive) || e.nativeErrorCode() == QStringLiteral("5") ||
      e.nativeErrorCode() == QStringLiteral("6"))
    return ErreurLb2035(SessionOuverte, texte);
  bool ok = false;
  const int n = e.nativeErrorCode().toInt(&ok);
  return ErreurLb2035(ok && n > 0 ? n : 3146, texte);
}

}  // namespace

bool EstVersion7(const QString& lien) { return lien.right(3).toUpper() == QStringLiteral("MDB"); }

void ParametrerLienLb2035(ContexteApplication& ctx, const QString& lien, const QString& code, const QString& recettes) {
  (void)code;
  if (lien.isEmpty()) return;
  const QString chemin = Local(ctx, lien);
  const bool existe = !chemin.isEmpty() && QFileInfo(chemin).isFile();
  if (EstVersion7(lien)) {
    if (existe) return;
    ctx.dialogues.message(Attention,
                          QStringLiteral("Impossible de trouver le fichier  ") + lien +
                              QStringLiteral("\r\nVérifiez s'il n'a pas été supprimé ou déplacé.\r\n") + Banques,
                          Dialogues::Icone::Critique);
    return;
  }
  if (!existe) {
    Introuvable6(ctx, lien);
    return;
  }
  // The import/export table lbfpar of version 6 cannot be updated here.
  EcrireJournal(ctx, QStringLiteral("Lien Lb2035 version 6 : le fichier de recettes %1 est à déclarer dans Lb2035")
                         .arg(recettes.trimmed()));
  ctx.dialogues.message(Attention,
                        QStringLiteral("Le lien Lb2035 est en place dans Velorand\r\n"
                                       "Vous devez paramétrer le lien dans Lb2035 en ajoutant le fichier de recettes que "
                                       "vous venez d'indiquer \r\n"
                                       "comme fichier dans le menu tables/fichiers d'import/export dans Lb2035"),
                        Dialogues::Icone::Critique);
}

QString OuvrirConnexionLb2035(const QString& chemin) {
  if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) return {};
  const QString nom = QStringLiteral("lb2035-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
  db.setDatabaseName(chemin);
  // Read only, and no wait: a base held by the accounting program is its open session.
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
  bool ok = db.open();
  if (ok) {
    QSqlQuery q(db);
    ok = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!ok && ErreurRequete(q.lastError()).numero() == SessionOuverte) ok = true;
  }
  if (!ok) {
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nom);
    return {};
  }
  return nom;
}

void FermerConnexionLb2035(const QString& connexion) {
  if (connexion.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connexion, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connexion);
}

QList<BanqueLb2035> ChargerBanquesLb2035(ContexteApplication& ctx) {
  QList<BanqueLb2035> r;
  const QString lien = ctx.cartes.praticien.comptapraticien.chelien;
  if (lien.isEmpty()) return r;
  const QString chemin = Local(ctx, lien);
  if (!EstVersion7(lien)) {
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) {
      Introuvable6(ctx, lien);
      return r;
    }
    // The version 6 tables are not readable here: the program's own banks,
    // each stored under its name as it is without the link.
    if (ctx.bases)
      for (const QString& b : LireBanques(*ctx.bases)) r.append({b, b});
    return r;
  }
  const QString connexion = OuvrirConnexionLb2035(chemin);
  if (connexion.isEmpty()) {
    ctx.dialogues.message(Attention,
                          QStringLiteral("Impossible d'ouvrir le fichier  ") + lien +
                              QStringLiteral("\r\nVérifiez s'il n'a pas été supprimé ou déplacé.\r\n") +
                              Banques.trimmed(),
                          Dialogues::Icone::Critique);
    return r;
  }
  try {
    QSqlQuery q(QSqlDatabase::database(connexion));
    if (!q.exec(QStringLiteral("SELECT libelle, code FROM lbfsys WHERE cle = 'BQE' ORDER BY libelle")))
      throw ErreurRequete(q.lastError());
    while (q.next()) {
      r.append({q.value(0).toString().trimmed(), q.value(1).toString()});
      QCoreApplication::processEvents();
    }
    if (q.lastError().isValid()) throw ErreurRequete(q.lastError());
  } catch (const ErreurLb2035& e) {
    EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : banques : erreur %1 (%2)").arg(e.numero()).arg(e.description()));
    if (e.numero() == SessionOuverte)
      ctx.dialogues.message(Attention,
                            QStringLiteral("Une session d'LB2035 est ouverte !\r\n"
                                           "Fermer cette session pour comptabiliser des actes."),
                            Dialogues::Icone::Critique);
    else
      ctx.dialogues.message(Attention,
                            QStringLiteral(" Erreur n° %1. Impossible de charger les banques depuis Lb2035!").arg(e.numero()),
                            Dialogues::Icone::Critique);
  }
  FermerConnexionLb2035(connexion);
  return r;
}

QString ChargerNomenclatureLb2035(ContexteApplication& ctx, const QString& lien) {
  QString compte = QStringLiteral("7000");
  const QString connexion = OuvrirConnexionLb2035(Local(ctx, lien));
  if (connexion.isEmpty()) return compte;
  {
    QSqlQuery q(QSqlDatabase::database(connexion));
    if (q.exec(QStringLiteral("SELECT VALEUR FROM lbfsys WHERE cle = 'VNC' AND code = 'NOMENC' ORDER BY libelle")) &&
        q.next() && q.value(0).toString().trimmed() == QStringLiteral("3"))
      compte = QStringLiteral("7060");
  }
  FermerConnexionLb2035(connexion);
  return compte;
}

}  // namespace velorand::lb2035
