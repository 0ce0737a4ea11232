// The reference update on SQLite, on files in a temporary folder: mode 12
// (50,000 prixprestE rows, replaced and renumbered) and mode 17 (20,000
// mutuelles4 rows at level 160, for speciality 1), each against the bare
// prepared insert of the same rows in one transaction on the same
// connection, read from the same reference file, after the rows they replace
// deleted as the update deletes them (mode 12: the whole table; mode 17: the
// speciality's rows, by the same "where specialite = ?", and the
// correspondences). Checks the row counts, that the bare side leaves the
// table as the update left it, and that each update takes at most 3 times
// its bare insert.
// Usage: bench_reference [runs, default 5]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "settings/refupdate/majbaseref.h"
#include "commun.h"
#include "objectifs.h"

using namespace velorand;
using namespace velorand::data;

using velorand::banc::Arreter;
using velorand::banc::Mediane;

namespace {

void Executer(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) Arreter(q.lastError().text() + QStringLiteral(" [") + sql + u']');
}

const char* const kContrat =
    "numcontrat, typecontrat, convent, typeps, typepresta, presta, stmalpres, malpres, stnrpres, nrres, ortpres, "
    "phres, stratlimit, tauxlimit, limite1, limforfait, franchise, seuil, typassure, obsstrateg, obslimit, "
    "identsignataire, libellesignataire, libelleorganisme, typeconvention, criteresecondaire, typeaccord, Routage, "
    "hote, domaine, oper, aiguillageSTS, activationsts, dreannul, dremodif, conventiongroupee, attestationpapier, "
    "mutnumcorresp";
const char* const kPrix = "specia, Prestation, zonetarif, prixconv, prixauto, convention, majornuit, majordjf, debutvalid, finvalid";

// The bare copy: the rows read from the reference file, inserted through one
// prepared statement in one transaction, after the rows they replace
// deleted: every row, or with `specialite` the speciality's rows (then
// given it on insertion) and every correspondence.
double CopieNue(BasesDonnees& b, const QString& reference, const QString& table, const QString& colonnes, int n,
                std::optional<int> specialite = std::nullopt) {
  QElapsedTimer t;
  t.start();
  const QStringList noms = colonnes.split(QStringLiteral(", "));
  QStringList marques;
  for (qsizetype i = 0; i < noms.size(); ++i) marques << QStringLiteral("?");
  {
    QSqlDatabase ref = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nue"));
    ref.setDatabaseName(reference);
    if (!ref.open()) Arreter(ref.lastError().text());
    QSqlQuery q(ref);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select %1 from %2").arg(colonnes, table))) Arreter(q.lastError().text());
    b.enTransaction([&] {
      QString cibles = colonnes;
      if (specialite) {
        b.executer(QStringLiteral("delete from %1 where specialite = ?").arg(table), {*specialite});
        b.executer(QStringLiteral("delete from mutcorresp"));
        cibles += QStringLiteral(", specialite");
        marques << QStringLiteral("?");
      } else {
        b.executer(QStringLiteral("delete from %1").arg(table));
      }
      const QString sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cibles, marques.join(u','));
      while (q.next()) {
        QVariantList v;
        for (int i = 0; i < noms.size(); ++i) v << q.value(i);
        if (specialite) v << *specialite;
        b.executerPreparee(sql, v);
      }
    });
  }
  QSqlDatabase::removeDatabase(QStringLiteral("nue"));
  const double ms = t.nsecsElapsed() / 1e6;
  QSqlQuery c = specialite ? b.executer(QStringLiteral("select count(*) from %1 where specialite = ?").arg(table), {*specialite})
                           : b.executer(QStringLiteral("select count(*) from %1").arg(table));
  if (!c.next() || c.value(0).toInt() != n) Arreter(QStringLiteral("copie nue de %1 incomplète").arg(table));
  return ms;
}

qint64 Compter(BasesDonnees& b, const QString& sql) {
  QSqlQuery c = b.executer(sql);
  return c.next() ? c.value(0).toLongLong() : -1;
}

// What mode 17 leaves: mutuelles4's rows by speciality and a sum of their
// contract numbers, and the correspondences' count.
QString Contenu(BasesDonnees& b) {
  QSqlQuery q = b.executer(QStringLiteral(
      "select coalesce(specialite, -1), count(*), sum(cast(numcontrat as integer)), count(distinct identsignataire) "
      "from mutuelles4 group by coalesce(specialite, -1) order by 1"));
  QStringList l;
  while (q.next())
    l << QStringLiteral("%1:%2:%3:%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                           q.value(3).toString());
  return l.join(u' ') + QStringLiteral(" mutcorresp:%1").arg(Compter(b, QStringLiteral("select count(*) from mutcorresp")));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  constexpr int kPrixLignes = 50000, kMutLignes = 20000;
  QTemporaryDir dossier;
  const ParametresBases p = banc::BasesDans(dossier.path());
  auto bases = BasesDonnees::ouvrir(p);
  BasesDonnees& b = *bases;
  const QString reference = dossier.filePath(QStringLiteral("radid32iv.mdb"));
  {
    QSqlDatabase ref = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
    ref.setDatabaseName(reference);
    if (!ref.open()) Arreter(ref.lastError().text());
    Executer(ref, QStringLiteral("create table A0T2 (convention integer)"));
    Executer(ref, QStringLiteral("create table prixprestE (numero, %1)").arg(QLatin1String(kPrix)));
    Executer(ref, QStringLiteral("create table mutuelles4 (%1, specialite, numero)").arg(QLatin1String(kContrat)));
    ref.transaction();
    QSqlQuery q(ref);
    q.prepare(QStringLiteral("insert into prixprestE values (?, 1, ?, 0, 25.5, 30, 1, 0, 0, '2024-01-01', null)"));
    for (int i = 0; i < kPrixLignes; ++i) {
      q.addBindValue(i * 10);
      q.addBindValue(QStringLiteral("C%1").arg(i));
      if (!q.exec()) Arreter(q.lastError().text());
    }
    QSqlQuery m(ref);
    m.prepare(QStringLiteral("insert into mutuelles4 (numcontrat, typecontrat, typepresta, malpres, identsignataire, "
                             "Routage) values (?, 1, 'M', 100, ?, 'R')"));
    for (int i = 0; i < kMutLignes; ++i) {
      m.addBindValue(QString::number(10000000 + i));
      m.addBindValue(QStringLiteral("S%1").arg(i));
      if (!m.exec()) Arreter(m.lastError().text());
    }
    ref.commit();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("prep"));

  DialoguesScriptees boites;
  std::vector<double> maj12, nue12, maj17, nue17;
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer e;
    e.start();
    settings::refupdate::MajTablesReference(b, boites, reference, 12);
    maj12.push_back(e.nsecsElapsed() / 1e6);
    nue12.push_back(CopieNue(b, reference, QStringLiteral("prixprestE"), QLatin1String(kPrix), kPrixLignes));
    e.restart();
    settings::refupdate::MajTablesReference(b, boites, reference, 17, 1);
    maj17.push_back(e.nsecsElapsed() / 1e6);
    const QString apres = Contenu(b);
    if (Compter(b, QStringLiteral("select count(*) from mutuelles4 where specialite = 1")) != kMutLignes)
      Arreter(QStringLiteral("mode 17 incomplet"));
    nue17.push_back(CopieNue(b, reference, QStringLiteral("mutuelles4"), QLatin1String(kContrat), kMutLignes, 1));
    if (Contenu(b) != apres) Arreter(QStringLiteral("mode 17 : la copie nue ne laisse pas la table de la mise à jour"));
  }
  const double r12 = Mediane(maj12) / Mediane(nue12), r17 = Mediane(maj17) / Mediane(nue17);
  std::printf("mode 12: %.1f ms, copie nue %.1f ms, rapport %.2f\n", Mediane(maj12), Mediane(nue12), r12);
  std::printf("mode 17: %.1f ms, copie nue %.1f ms, rapport %.2f\n", Mediane(maj17), Mediane(nue17), r17);
  velorand::banc::Objectifs objectifs("bench_reference");
  objectifs.auPlus("mode 12 rapport", r12, 3);
  objectifs.auPlus("mode 17 rapport", r17, 3);
  return objectifs.fin();
}
