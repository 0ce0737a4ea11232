/*
 * Copies fellow doctors from another program's database into the local table confrere. The path
 * comes from an ini file or from the user, and each change of it decides whether the import button
 * is enabled. A click first reads the whole foreign list and closes that database, then adds the
 * unknown names in a single local transaction. A message reports the number added or says that the
 * file could not be read.
 */
#include "rules/parcours/import_confreres.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "common/pliage.h"
#include "common/profil.h"
#include "rules/parcours/reglages_communs.h"
#include "velorand/utf8_qt.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace velorand::rules::parcours {

namespace {
using G = GenreControle;

struct Confrere {
  QString nom, prenom;
};

// The practice program's fellow doctors, read at once from its database opened
// read-only; nullopt when it cannot be opened or holds no readable confrere table.
std::optional<QList<Confrere>> lireConfreres(const QString& chemin) {
  if (!QFileInfo(chemin).isFile()) return std::nullopt;  // opening it would create it
  static QAtomicInt compteur;
  // Each call gets its own connection name, because adding a connection under a name in use would
  // replace the existing one.
  const QString nom = QStringLiteral("velorand_import_confreres_%1").arg(compteur.fetchAndAddRelaxed(1));
  // The inner block exists for its end: the database and query objects must be destroyed before
  // removeDatabase is called, or Qt reports the connection as still in use.
  std::optional<QList<Confrere>> liste;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
    db.setDatabaseName(chemin);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery q(db);
      // The rows are read once from first to last, so the driver need not keep them for going
      // back.
      q.setForwardOnly(true);
      if (q.exec(QStringLiteral("select nom, prenom from confrere order by nom"))) {
        QList<Confrere> l;
        while (q.next()) l.append({NZChaine(q.value(0)), NZChaine(q.value(1))});
        // next() returns false at the end and on an error alike. Only the error type tells them
        // apart, and a list cut short is dropped rather than imported in part.
        if (q.lastError().type() == QSqlError::NoError) liste = std::move(l);
      }
      q.finish();
      db.close();
    }
  }
  // Runs whether or not the opening succeeded, so no connection stays registered.
  QSqlDatabase::removeDatabase(nom);
  return liste;
}
}  // namespace

ModeleFrmimpconf::ModeleFrmimpconf() : ModeleReglages({QStringLiteral("frmimpconf")}) {
  placer({N("Label1"), G::Etiquette, {}, N("Fichier ini de ORVOmed"), {}, QRect(135, 270, 1680, 240)});
  placer({N(frmimpconf::kFichierIni), G::Texte, {}, {}, {}, QRect(1950, 225, 4380, 285)});
  placer({N("Label2"), G::Etiquette, {}, N("Base ORVOmed"), {}, QRect(135, 705, 1680, 240)});
  placer({N(frmimpconf::kBase), G::Texte, {}, {}, {}, QRect(1950, 690, 4380, 285)});
  placer({N(frmimpconf::kImporter), G::Bouton, {}, N("Importer"), {}, QRect(1950, 1125, 1230, 375)});
  placer({N(frmimpconf::kFermer), G::Bouton, {}, N("Fermer"), {}, QRect(5100, 1125, 1230, 375)});
}

// The handlers capture this, so the controller must not move while its model is in use. Form_Load
// is called after construction, when the handlers are already in place.
ControleurFrmimpconf::ControleurFrmimpconf(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(frmimpconf::kFichierIni), Evenement::Change, [this] { Text1_Change(); });
  m_.brancher(N(frmimpconf::kBase), Evenement::Change, [this] { Text2_Change(); });
  m_.brancher(N(frmimpconf::kImporter), Evenement::Click, [this] { Command2_Click(); });
}

// Leaves both boxes as they are when the ini file names no database.
void ControleurFrmimpconf::Form_Load() {
  const QString mdb = LireTexte(ctx_.espace.profil(N("orvom32.ini")), "path", "mdb", {}, 250);
  if (mdb.isEmpty()) return;
  m_.definirTexte(N(frmimpconf::kFichierIni), N("orvom32.ini"));
  m_.definirTexte(N(frmimpconf::kBase), mdb);
}

// A new ini name replaces the database path only if that file gives one; a path typed by hand is
// otherwise kept while the name is being typed.
void ControleurFrmimpconf::Text1_Change() {
  const QString ini = m_.c(N(frmimpconf::kFichierIni)).texte.trimmed();
  if (ini.isEmpty()) return;
  const QString mdb = LireTexte(ctx_.espace.profil(ini), "path", "mdb", {}, 250);
  if (!mdb.isEmpty()) m_.definirTexte(N(frmimpconf::kBase), mdb);
}

void ControleurFrmimpconf::Text2_Change() {
  const QString t = m_.c(N(frmimpconf::kBase)).texte;
  // Three conditions: more than 10 characters, the ending in any letter case, and an existing
  // file. "D:\orvo.mdb" has 11 characters and passes if the file exists; "C:\a.mdb" has 8 and does
  // not.
  m_.activer(N(frmimpconf::kImporter), t.size() > 10 && t.right(4).toUpper() == QLatin1String(".MDB") &&
                                QFileInfo(ctx_.espace.chemin(t)).isFile());
}

// Both buttons are disabled for the whole run, final message included, so a second import can't
// start during the first.
void ControleurFrmimpconf::Command2_Click() {
  // The callback is optional, and calling an empty std::function would throw.
  if (occupe) occupe(true);
  m_.activer(N(frmimpconf::kImporter), false);
  m_.activer(N(frmimpconf::kFermer), false);
  // Pointer and buttons come back whatever happens.
  struct Retour {
    ControleurFrmimpconf& c;
    // As a destructor it covers the early return after a failed read as well as an exception from
    // the transaction.
    ~Retour() {
      if (c.occupe) c.occupe(false);
      c.m_.activer(N(frmimpconf::kImporter), true);
      c.m_.activer(N(frmimpconf::kFermer), true);
    }
  } retour{*this};
  const QString texte = m_.c(N(frmimpconf::kBase)).texte;
  const QString chemin = ctx_.espace.chemin(texte.trimmed());
  const std::optional<QList<Confrere>> confreres = lireConfreres(chemin);
  // Only an unreadable database stops here. An empty table gives an empty list, and the import
  // goes on to report 0.
  if (!confreres) {
    ctx_.dialogues.message(kTitreReglages,
                           N("La base de ORVOmed %1 ne peut pas être lue : ce n'est pas une base de données ou elle "
                             "n'a pas de table des confrères.\r\nAucun confrère n'a été importé.")
                               .arg(texte.trimmed()));
    return;
  }
  int ajoutes = 0;
  data::BasesDonnees& b = *ctx_.bases;
  b.enTransaction(
      [&] {
        // Restarted inside the body, so the count stays right even if the body is run more than
        // once.
        ajoutes = 0;
        for (const Confrere& c : *confreres) {
          // A doctor is identified by both names, so a row lacking either is skipped.
          if (c.nom.trimmed().isEmpty() || c.prenom.trimmed().isEmpty()) continue;
          // Folded before the search as well as the insertion: two spellings with the same folded
          // form give one row, the second finding what the first has just inserted.
          const QString nom = MajusculeSansAccent(c.nom), prenom = MajusculeSansAccent(c.prenom);
          QSqlQuery q = b.executer(QStringLiteral("select identconfrere from confrere where nom = ? and prenom = ?"),
                                   {nom, prenom});
          const bool present = q.next();
          q.finish();
          if (present) continue;
          b.executer(QStringLiteral("insert into confrere (nom, prenom) values (?, ?)"), {nom, prenom});
          ++ajoutes;
        }
      },
      {QStringLiteral("patient")});
  ctx_.dialogues.message(kTitreReglages,
                         N("Importation terminée.") + QStringLiteral("\r\n") + QString::number(ajoutes) +
                             N(" confrère(s) importé(s)"),
                         Dialogues::Icone::Information);
}

}  // namespace velorand::rules::parcours
