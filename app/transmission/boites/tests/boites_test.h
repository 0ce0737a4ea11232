/*
 * Gives each mailbox test a new base on the engine named by the test parameter, plus a context
 * whose dialogs are scripted and recorded. SetUp opens the base, then tests write rows through the
 * short insert helpers, hand the context to a controller or loader, and read the result back with
 * Nombre and Valeur. The workspace, the dialogs and the context are shared by all these steps, and
 * the context keeps pointers into the base and the dialogs, so it has to go first.
 */
#pragma once
// Fresh bases of one engine with lots, acknowledgements, received files,
// invoices and processing errors written field by field, for the mailbox
// tests.
#include "../../../data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "velorand_qstring_gtest.h"

#include <QSqlQuery>

#include <memory>
#include <ostream>


namespace velorand::transmission::boites::test {

class AvecBoites : public ::testing::TestWithParam<data::Moteur> {
 protected:
  // The context must exist before the base is opened, since it owns the base from then on. SQLite
  // keeps its file under the workspace root, while PostgreSQL gets a new base on the server.
  void SetUp() override {
    data::test::application();
    data::ParametresBases p;
    if (GetParam() == data::Moteur::SQLite)
      p = data::test::parametresSQLite(ws_.root());
    else
      p.serveur = data::test::nouvelleBasePostgres();
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_});
    ctx_->bases = data::BasesDonnees::ouvrir(p);
    ctx_->fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
  }
  // Closes the base while the workspace directory still exists; the members themselves are
  // destroyed only later, in reverse order of declaration.
  void TearDown() override { ctx_->bases.reset(); }

  data::BasesDonnees& bd() { return *ctx_->bases; }
  QVariant Date(int a, int m, int j, int h = 0, int mi = 0) {
    return bd().valeurDateHeure(QDateTime(QDate(a, m, j), QTime(h, mi)));
  }
  // A row of `table` with these fields; its key.
  qint32 Ligne(const QString& table, const QString& cle, const QVariantMap& champs) {
    QStringList colonnes, marques;
    QVariantList valeurs;
    // Names, marks and values grow in one pass over the map, so the n-th "?" gets the n-th
    // column's value. Two fields give "A, B" and "?, ?". Columns left out of the map take the
    // schema's defaults. An empty map would give "()", so pass at least one field.
    for (auto it = champs.begin(); it != champs.end(); ++it) {
      colonnes << it.key();
      marques << QStringLiteral("?");
      valeurs << it.value();
    }
    QSqlQuery q = bd().executer(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                    .arg(table, colonnes.join(u", "), marques.join(u", "), cle),
                                valeurs);
    return q.next() ? q.value(0).toInt() : 0;
  }
  qint32 Lot(const QVariantMap& c) { return Ligne(QStringLiteral("ENVOI_LOT"), QStringLiteral("ENV_CODE"), c); }
  qint32 Arl(const QVariantMap& c) { return Ligne(QStringLiteral("ARL"), QStringLiteral("ARL_CODE"), c); }
  qint32 Reception(const QVariantMap& c) { return Ligne(QStringLiteral("RECEPTION_ARL"), QStringLiteral("REC_CODE"), c); }
  qint32 Facture(const QVariantMap& c) { return Ligne(QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"), c); }
  qint32 Erreur(const QVariantMap& c) { return Ligne(QStringLiteral("ERREURS_RSP"), QStringLiteral("ERSP_IDENT"), c); }
  qint64 Nombre(const QString& sql, const QVariantList& v = {}) { return data::test::compter(bd(), sql, v); }
  // Tells a NULL ("-") from a query without rows ("(aucune)"), which a plain empty string would
  // mix up.
  QString Valeur(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = bd().executer(sql, v);
    return q.next() ? (q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString()) : QStringLiteral("(aucune)");
  }
  // A trigger that refuses `operation` (INSERT, UPDATE, DELETE) on `table`.
  void Panne(const QString& table, const QString& operation) {
    // The trigger works row by row on both engines, so an UPDATE or DELETE that matches no row
    // still succeeds. Its name is fixed: a second call on the same SQLite base fails, as the name
    // is taken.
    if (bd().moteur() == data::Moteur::SQLite) {
      bd().executer(QStringLiteral("CREATE TRIGGER panne_test BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'panne simulée'); END")
                        .arg(operation, table));
      return;
    }
    bd().executer(QStringLiteral("CREATE OR REPLACE FUNCTION panne_test() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "RAISE EXCEPTION 'panne simulée'; END $$"));
    bd().executer(QStringLiteral("CREATE TRIGGER panne_test BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION panne_test()")
                      .arg(operation, table.toLower()));
  }
  QStringList Questions() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.texte;
    return t;
  }

  // Declaration order matters: the context comes last and is destroyed first, before the dialogs
  // it points to and the directory that holds its files.
  velorand::testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
};

}  // namespace velorand::transmission::boites::test
