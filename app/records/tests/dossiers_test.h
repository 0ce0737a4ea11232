#pragma once
// What the records' tests share: a context over fresh bases of one engine
// with scripted message boxes, and patient rows written as the tests state them.

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/bases_test.h"

#include <QDir>
#include <QSqlQuery>

namespace velorand::records::test {

using data::Moteur;

class ContexteDossiers {
 public:
  explicit ContexteDossiers(Moteur moteur = Moteur::SQLite) {
    data::test::application();
    QDir().mkpath(ctx.espace.windows());
    ctx.fichierinilocal = ctx.espace.windows() + QStringLiteral("/vlsoin.ini");
    if (moteur == Moteur::SQLite) {
      ctx.bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(espace.root()));
    } else {
      data::ParametresBases p;
      p.serveur = data::test::nouvelleBasePostgres();
      ctx.bases = data::BasesDonnees::ouvrir(p);
    }
    ctx.bases->executer(QStringLiteral("delete from patient"));
  }

  // Inserts a patient from column/value pairs; returns its key.
  qint32 patient(const QList<QPair<QString, QVariant>>& colonnes) {
    QStringList noms, marques;
    QVariantList valeurs;
    for (const auto& [n, v] : colonnes) {
      noms << n;
      marques << QStringLiteral("?");
      valeurs << (v.metaType().id() == QMetaType::QDate ? ctx.bases->valeurDate(v.toDate()) : v);
    }
    QSqlQuery q = ctx.bases->executer(QStringLiteral("insert into patient (%1) values (%2) returning identifiant")
                                          .arg(noms.join(u','), marques.join(u',')),
                                      valeurs);
    q.next();
    return q.value(0).toInt();
  }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& espace = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace velorand::records::test
