// Patient creation on SQLite, in one run, on files in a temporary folder:
//   program, one base: the program's unit of work naming the patient base
//                      (a one-file commit), the insert the program makes
//                      with its kept prepared statement (executerPreparee);
//   program, all bases: the same in a unit that locks every base (BEGIN
//                      IMMEDIATE over the attached files: a super-journal commit);
//   bare insert:       the same rows by Qt's SQLite driver on one file with the
//                      same settings (rollback journal, synchronous=FULL),
//                      BEGIN IMMEDIATE, insert and COMMIT each prepared once.
// Rounds alternate the three so that the disk's load falls on each alike.
// Checks that every row is there and every key distinct. Goal: the one-base
// path within 1.2x the bare insert (the all-bases one commits over every
// file, with a super-journal).
// Then the patient search (ChargerListePatients) on 100,000 patients of the
// program's bases for a name prefix, a name and first name, a NIR prefix (its
// second query) and the empty criterion (stopped at the list's limit), each
// against the bare indexed query (each prefix a range of its column's
// index) returning the same rows on the same connection;
// checks that both give the same rows and that the search takes at most 3
// times the bare query.
// Usage: bench_patient [rows per round, default 100] [rounds, default 5] [patients searched, default 100000]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "records/fiche_patient.h"
#include "commun.h"
#include "objectifs.h"

using namespace velorand::data;

using velorand::banc::Arreter;
using velorand::banc::Mediane;

namespace {

const QString kInsert = QStringLiteral(
    "insert into patient (nom, prenom, adresse, cp, ville, datecre) values (?, ?, ?, ?, ?, ?) returning identifiant");

QVariantList Valeurs(int i) {
  return {QStringLiteral("NOM%1").arg(i), QStringLiteral("PRENOM"), QStringLiteral("12 RUE DES LILAS"), QStringLiteral("75011"), QStringLiteral("PARIS"), QStringLiteral("2026-12-14")};
}

double Programme(BasesDonnees& bases, int n, int& suivant, bool uneBase, QSet<int>& cles) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < n; ++i) {
    const QVariantList v = Valeurs(suivant++);
    bases.enTransaction(
        [&] {
          QSqlQuery& q = bases.executerPreparee(kInsert, v);
          if (!q.next()) Arreter(QStringLiteral("aucune clé rendue"));
          cles.insert(q.value(0).toInt());
        },
        uneBase ? QStringList{QStringLiteral("patient")} : QStringList{});
  }
  return static_cast<double>(t.nsecsElapsed()) / n;
}

double Nu(QSqlDatabase& db, int n, int& suivant) {
  // Every statement prepared once, as a program at its best would.
  QSqlQuery debut(db), insertion(db), fin(db);
  if (!debut.prepare(QStringLiteral("BEGIN IMMEDIATE")) || !insertion.prepare(kInsert) ||
      !fin.prepare(QStringLiteral("COMMIT")))
    Arreter(db.lastError().text());
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < n; ++i) {
    if (!debut.exec()) Arreter(debut.lastError().text());
    const QVariantList v = Valeurs(suivant++);
    for (int k = 0; k < v.size(); ++k) insertion.bindValue(k, v[k]);
    if (!insertion.exec() || !insertion.next()) Arreter(insertion.lastError().text());
    insertion.finish();
    if (!fin.exec()) Arreter(fin.lastError().text());
  }
  return static_cast<double>(t.nsecsElapsed()) / n;
}

// The search on `total` patients; false when one exceeds 3 times its bare query.
bool Recherche(const QString& racine, std::unique_ptr<BasesDonnees> bases, int total, int tours) {
  velorand::DialoguesScriptees boites;
  velorand::ContexteApplication ctx(boites, racine);
  ctx.bases = std::move(bases);
  BasesDonnees& b = *ctx.bases;
  b.executer(QStringLiteral("delete from patient"));
  b.enTransaction([&] {
    for (int i = 0; i < total; ++i)
      b.executerPreparee(QStringLiteral("insert into patient (nom, prenom, secu, dnaiss) values (?, ?, ?, ?)"),
                         {QStringLiteral("NOM%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRENOM%1").arg(i % 100),
                          QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')), QStringLiteral("1970-01-02")});
  });
  struct Cas {
    const char* nom;
    QString critere;
    QString nu;
    QVariantList valeurs;
  };
  const Cas cas[] = {
      // Bare indexed searches: each prefix as a range of the column's index.
      {"name prefix", QStringLiteral("NOM0123"),
       QStringLiteral("select * from patient where nom >= ? and nom < ? order by nom, prenom"),
       {QStringLiteral("NOM0123"), QStringLiteral("NOM0124")}},
      {"name and first name", QStringLiteral("NOM012 PRENOM5"),
       QStringLiteral("select * from patient where nom >= ? and nom < ? and prenom >= ? and prenom < ? order by nom, prenom"),
       {QStringLiteral("NOM012"), QStringLiteral("NOM013"), QStringLiteral("PRENOM5"), QStringLiteral("PRENOM6")}},
      {"NIR prefix", QStringLiteral("10000000123"), QStringLiteral("select * from patient where secu >= ? and secu < ? order by nom"),
       {QStringLiteral("10000000123"), QStringLiteral("10000000124")}},
      {"empty criterion", QString(), QStringLiteral("select * from patient order by nom, prenom limit ?"),
       {velorand::records::kLimiteListePatients + 1}},
  };
  bool ok = true;
  std::printf("search: %d patients, median of %d runs\n", total, tours);
  for (const Cas& c : cas) {
    std::vector<double> programme, nu;
    QList<qint32> cles, clesNues;
    for (int t = 0; t < tours; ++t) {
      QElapsedTimer m;
      m.start();
      const QList<velorand::records::EntreePatient> l = velorand::records::ChargerListePatients(ctx, c.critere);
      programme.push_back(static_cast<double>(m.nsecsElapsed()));
      m.restart();
      QSqlQuery q = b.executer(c.nu, c.valeurs);
      QList<qint32> k;
      while (q.next()) {
        const QSqlRecord r = q.record();
        k << r.value(QStringLiteral("identifiant")).toInt();
      }
      nu.push_back(static_cast<double>(m.nsecsElapsed()));
      cles.clear();
      for (const auto& e : l) cles << e.identifiant;
      clesNues = k;
    }
    if (cles != clesNues || cles.isEmpty()) Arreter(QStringLiteral("%1: lignes différentes").arg(QLatin1String(c.nom)));
    const double mp = Mediane(programme), mn = Mediane(nu), rapport = mp / mn;
    std::printf("  %-20s %6lld rows  %9.1f ms  bare %9.1f ms  %.2fx%s\n", c.nom, static_cast<long long>(cles.size()),
                mp / 1e6, mn / 1e6, rapport, rapport > 3 ? "  TOO SLOW" : "");
    std::printf("ratio search %s / bare indexed query: %.2f (goal 3)\n", c.nom, rapport);
    if (rapport > 3) ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const int tours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QTemporaryDir dossier;
  const ParametresBases p = velorand::banc::BasesDans(dossier.path());
  auto bases = BasesDonnees::ouvrir(p);

  // The bare file: the patient base's own table, copied from the program's schema.
  const QString nu = dossier.filePath(QStringLiteral("nu.db"));
  {
    // The table and its indexes.
    QStringList schema = {QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("PRAGMA synchronous=FULL")};
    QSqlQuery s = bases->executer(QStringLiteral("select sql from patient.sqlite_master where tbl_name = 'patient' and "
                                                 "sql is not null order by type desc"));
    while (s.next()) schema << s.value(0).toString();
    if (schema.size() < 3) Arreter(QStringLiteral("table patient introuvable"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nu"));
    db.setDatabaseName(nu);
    if (!db.open()) Arreter(QStringLiteral("base nue"));
    InstallerComparaisonTextes(db);  // the schema's text columns name it
    QSqlQuery q(db);
    for (const QString& sql : schema)
      if (!q.exec(sql)) Arreter(q.lastError().text());
  }
  QSqlDatabase db = QSqlDatabase::database(QStringLiteral("nu"));

  std::vector<double> une, toutes, nue;
  QSet<int> cles;
  int suivant = 0, suivantNu = 0;
  for (int t = 0; t < tours; ++t) {
    une.push_back(Programme(*bases, n, suivant, true, cles));
    toutes.push_back(Programme(*bases, n, suivant, false, cles));
    nue.push_back(Nu(db, n, suivantNu));
  }
  const int attendu = 2 * n * tours;
  QSqlQuery c = bases->executer(QStringLiteral("select count(*) from patient"));
  if (!c.next() || c.value(0).toInt() != attendu || cles.size() != attendu) Arreter(QStringLiteral("lignes manquantes"));
  QSqlQuery cn(db);
  if (!cn.exec(QStringLiteral("select count(*) from patient")) || !cn.next() || cn.value(0).toInt() != n * tours)
    Arreter(QStringLiteral("lignes nues manquantes"));

  const double mu = Mediane(une), mt = Mediane(toutes), mn = Mediane(nue);
  std::printf("patients: %d rounds of %d rows, median per row\n", tours, n);
  std::printf("  program, one base   %8.0f us  %6.1f rows/s  %.2fx bare (goal <= 1.2)\n", mu / 1e3, 1e9 / mu, mu / mn);
  std::printf("  program, all bases  %8.0f us  %6.1f rows/s  %.2fx bare\n", mt / 1e3, 1e9 / mt, mt / mn);
  std::printf("  bare insert         %8.0f us  %6.1f rows/s\n", mn / 1e3, 1e9 / mn);
  std::printf("ratio one base / bare insert: %.2f (goal 1.2)\n", mu / mn);
  velorand::banc::Objectifs objectifs("bench_patient");
  objectifs.auPlus("ratio one base / bare insert", mu / mn, 1.2);

  const int total = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100000;
  objectifs.tenu("a search within 3 times its bare query (TOO SLOW above)",
                 Recherche(dossier.path(), std::move(bases), total, tours));
  return objectifs.fin();
}
