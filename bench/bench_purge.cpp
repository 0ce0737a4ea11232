// The purge on SQLite, then on PostgreSQL when the test server runs, of the
// same number of purgeable invoices (10 000 by default) from a workspace
// holding as many kept invoices and from one holding ten times as many:
//   kept:   invoices acknowledged after the cutoff (the rest of the kept
//           size), and old ones kept for their state (each a twentieth of
//           the purged, so that both sizes hold the same to judge): an
//           amount still expected, in a lot not acknowledged, refused,
//           signed and never sent; a fortieth of the kept size in lots
//           acknowledged after the cutoff, and old acknowledged lots holding
//           a refused invoice, each with its Out file;
//   item 0: the accepted invoices of ten groups each acknowledged before the
//           cutoff, the purge run (one unit of work, the common end) beside
//           the bare work in one transaction: the invoices of the item's
//           criterion read with what the rule judges (their flags packed
//           into one number, as the purge reads them), each judged by the
//           rule (RaisonDeGarder), the settled ones and their groups deleted
//           by their codes;
//   item 3: the accepted lots of one invoice each (a twentieth of the purged)
//           with their Out files, beside the bare work in one transaction:
//           the lots of the item's criterion read, their invoices read with
//           what the rule judges and judged (a lot holding one to keep stays
//           whole), the others' invoices, groups and lots deleted by their
//           codes, the acknowledgements no lot names deleted, the lots left
//           naming the removed lots' files read, the other files removed,
//           and the look at every Out file that the sweep of files no lot
//           names needs whatever is purged (one directory read, one stat a
//           file).
// The bare deletes name their rows by their codes, one statement a table
// (the codes one bound value: an array on PostgreSQL, a JSON array on
// SQLite); a DELETE without a WHERE clause empties a SQLite table without
// visiting its rows, which no purge can do. Rounds alternate the two. Checks after each: every kept
// row and file still there, the purged ones gone, the counters and the kept
// invoices the report names. Goals: the purge within 3x the bare statements;
// its cost per invoice purged the same in the large workspace as in the
// small one (within 1.25x, or no more than the bare statements' own growth),
// each side's fastest round against its fastest round.
// The store's size: the kept invoices alone, the purged ones come and go.
// PostgreSQL: the server of the tests' fixture, its state folder under
// the build's testservers folder, e.g.
//   scripts/testservers/postgres-start build/testservers/postgres
// BENCH_DETAIL=1 also prints the plans of the purge's selections;
// BENCH_MOTEUR=sqlite or postgres runs one engine only.
// Usage: bench_purge [purged invoices, default 10000] [rounds, default 3]

#include "velorand_dossiers.h"
#include "../app/data/tests/bases_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QHash>
#include <QSet>
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/bases.h"
#include "maintenance/elements_purge.h"
#include "maintenance/execution_purge.h"
#include "velorand_testing.h"
#include "objectifs.h"

using namespace velorand;

namespace {

const QDate kAujourdhui(2026, 8, 31);
const QDate kAncien(2020, 1, 1);
const QDate kRecent(2026, 8, 1);

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_purge: %s\n", qPrintable(message));
  std::exit(1);
}

qint64 Compter(data::BasesDonnees& b, const QString& sql, const QVariantList& v = {}) {
  QSqlQuery q = b.executer(sql, v);
  return q.next() ? q.value(0).toLongLong() : -1;
}

// A range of codes given by one statement, first and last.
struct Plage {
  qint64 premier = 0, dernier = -1;
  qint64 nombre() const { return dernier - premier + 1; }
};

// This thread's processor time in ms: on a loaded machine the wall time
// mixes in the waits for a processor, this does not.
double TempsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The wall time of `f` in ms; its processor time added to `processeur`.
double Mesurer(const std::function<void()>& f, double* processeur = nullptr) {
  QElapsedTimer t;
  const double debut = TempsProcesseur();
  t.start();
  f();
  const double mur = static_cast<double>(t.nsecsElapsed()) / 1e6;
  if (processeur) *processeur += TempsProcesseur() - debut;
  return mur;
}

// One workspace: its bases, its mailbox, the rows it keeps.
class Espace {
 public:
  Espace(bool postgres, int taille, int purgees) : taille_(taille), purgees_(purgees) {
    ctx_ = std::make_unique<ContexteApplication>(boites_, QString::fromStdString(ws_.root()));
    ctx_->fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    EcrireTexte(ctx_->fichierinilocal, "general", "balpath", QString::fromStdString(ws_.path("BAL")) + QLatin1Char('/'));
    data::ParametresBases p;
    if (postgres)
      p.serveur = data::test::nouvelleBasePostgres();
    else
      p = data::test::parametresSQLite(ws_.root());
    ctx_->bases = data::BasesDonnees::ouvrir(p);
    out_ = ctx_->espace.racine + QStringLiteral("/BAL/12345678/Out/");
    QDir().mkpath(out_);
    Garder();
  }

  ContexteApplication& ctx() { return *ctx_; }
  data::BasesDonnees& b() { return *ctx_->bases; }
  const data::BasesDonnees& b_() const { return *ctx_->bases; }
  const QString& out() const { return out_; }
  // A value bound in a select list: PostgreSQL is told its type.
  QString P(const char* type) const {
    return b_().moteur() == data::Moteur::PostgreSQL ? QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type))
                                                     : QStringLiteral("?");
  }

  // `n` invoices of `groupes` groups in one statement each, their flags and
  // dates as given, in the lots of `lots` (one a lot, the lots' order) or
  // in none.
  Plage Factures(int n, int groupes, const QString& drapeaux, const QDate& arl, const QDate& datfse,
                 const Plage& lots = {}, int parLot = 1) {
    Plage p;
    b().enTransaction([&] {
      const qint64 avant = Compter(b(), QStringLiteral("SELECT COALESCE(max(SDES_CODE), 0) FROM stockage_DES"));
      const QString colonnes = QStringLiteral(
          "INSERT INTO stockage_DES (SDES_TYPE_FSE, SDES_FSE_SIGNEE, SDES_TRANSMISE, SDES_ARL, SDES_ACCEPTEE, "
          "SDES_DATE_ARL, SDES_DATFSE, SDES_NO_LOT) ");
      const QVariant dateArl = arl.isValid() ? b().valeurDateHeure(QDateTime(arl, QTime(10, 0))) : QVariant();
      if (lots.nombre() > 0) {
        b().executer(colonnes + QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < "
                                               "?) SELECT 'E', %1, %2, %3, ENV_CODE FROM ENVOI_LOT, k WHERE ENV_CODE "
                                               "BETWEEN ? AND ? ORDER BY ENV_CODE, i")
                                    .arg(drapeaux, P("timestamp(0)"), P("date")),
                     {parLot, dateArl, b().valeurDate(datfse), lots.premier, lots.dernier});
      } else {
        b().executer(colonnes + QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < "
                                               "?) SELECT 'E', %1, %2, %3, 0 FROM k")
                                    .arg(drapeaux, P("timestamp(0)"), P("date")),
                     {n, dateArl, b().valeurDate(datfse)});
      }
      p = Nouveaux(QStringLiteral("SDES_CODE"), QStringLiteral("stockage_DES"), avant);
      b().executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) WITH RECURSIVE "
                                  "g(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM g WHERE j < ?) SELECT SDES_CODE, -1, "
                                  "'000001<#F>groupe<#F>' FROM stockage_DES, g WHERE SDES_CODE BETWEEN ? AND ? ORDER BY "
                                  "SDES_CODE, j"),
                   {groupes, p.premier, p.dernier});
    });
    if (p.nombre() != n) Arreter(QStringLiteral("factures non créées : %1 sur %2").arg(p.nombre()).arg(n));
    groupes_ += p.nombre() * groupes;
    return p;
  }

  // `n` lots in state `etat`, acknowledged on `arl`, each with its Out file named after `prefixe`.
  Plage Lots(int n, int etat, const QDate& arl, const QString& prefixe) {
    Plage p;
    b().enTransaction([&] {
      const qint64 avant = Compter(b(), QStringLiteral("SELECT COALESCE(max(ENV_CODE), 0) FROM ENVOI_LOT"));
      b().executer(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ACCEPTE, ENV_DATE_RECEPT_ARL, ENV_BAL, "
                                  "ENV_FICHIER) WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < "
                                  "?) SELECT %1, -1, %2, %3, %4 || i FROM k")
                                   .arg(P("integer"), P("timestamp(0)"), P("text"), P("text")),
                   {n, etat, b().valeurDateHeure(QDateTime(arl, QTime(10, 0))), out_, prefixe});
      p = Nouveaux(QStringLiteral("ENV_CODE"), QStringLiteral("ENVOI_LOT"), avant);
    });
    if (p.nombre() != n) Arreter(QStringLiteral("lots non créés"));
    for (int i = 1; i <= n; ++i) {
      QFile f(out_ + prefixe + QString::number(i));
      if (!f.open(QIODevice::WriteOnly) || f.write("lot") != 3) Arreter(QStringLiteral("fichier non écrit"));
    }
    return p;
  }

  // Every kept row and file still there, nothing else.
  void VerifierGardes(const char* quoi) {
    auto verifier = [&](const QString& sql, qint64 attendu, const char* table) {
      const qint64 n = Compter(b(), sql);
      if (n != attendu)
        Arreter(QStringLiteral("%1 : %2 vaut %3, attendu %4").arg(QLatin1String(quoi), QLatin1String(table)).arg(n).arg(attendu));
    };
    verifier(QStringLiteral("SELECT count(*) FROM stockage_DES"), factures_, "stockage_DES");
    verifier(QStringLiteral("SELECT COALESCE(sum(SDES_CODE), 0) FROM stockage_DES"), sommeFactures_, "la somme des codes");
    verifier(QStringLiteral("SELECT count(*) FROM stockage_FSE"), groupes_, "stockage_FSE");
    verifier(QStringLiteral("SELECT count(*) FROM ENVOI_LOT"), lots_, "ENVOI_LOT");
    verifier(QStringLiteral("SELECT COALESCE(sum(ENV_CODE), 0) FROM ENVOI_LOT"), sommeLots_, "la somme des lots");
    verifier(QStringLiteral("SELECT count(*) FROM paiements"), paiements_, "paiements");
    if (QDir(out_).entryList(QDir::Files).size() != fichiers_)
      Arreter(QStringLiteral("%1 : fichiers Out gardés %2, attendu %3")
                  .arg(QLatin1String(quoi))
                  .arg(QDir(out_).entryList(QDir::Files).size())
                  .arg(fichiers_));
  }

  // The groups created since the kept ones count again as purgeable.
  void Purges() { groupes_ = groupesGardes_; }
  qsizetype fichiersGardes() const { return fichiers_; }

  int gardeesItem0 = 0, lotsGardesItem3 = 0, gardeesItem3 = 0;

 private:
  // The codes one statement gave after `avant` (a counter never gives a code twice).
  Plage Nouveaux(const QString& colonne, const QString& table, qint64 avant) {
    QSqlQuery q = b().executer(QStringLiteral("SELECT min(%1), max(%1) FROM %2 WHERE %1 > ?").arg(colonne, table), {avant});
    if (!q.next()) return {};
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
  }

  void Garder() {
    // What the purge must read and keep follows the purged rows; the store's size, the recent rows.
    const int n = taille_, part = std::max(1, purgees_ / 20);
    const QString acceptee = QStringLiteral("-1, -1, -1, -1"), refusee = QStringLiteral("-1, -1, -1, 0"),
                  signee = QStringLiteral("-1, 0, 0, 0");
    auto noter = [&](const Plage& p) {
      factures_ += p.nombre();
      sommeFactures_ += (p.premier + p.dernier) * p.nombre() / 2;
    };
    auto noterLots = [&](const Plage& p, bool fichier) {
      lots_ += p.nombre();
      sommeLots_ += (p.premier + p.dernier) * p.nombre() / 2;
      if (fichier) fichiers_ += p.nombre();
    };
    const Plage attendu = Factures(part, 10, acceptee, kAncien, kAncien);
    noter(attendu);
    b().executer(QStringLiteral("INSERT INTO paiements (nofse, datefds, typetierspayant) SELECT SDES_CODE, %1, 'CPAM' "
                                "FROM stockage_DES WHERE SDES_CODE BETWEEN ? AND ?")
                     .arg(P("date")),
                 {b().valeurDate(kAncien), attendu.premier, attendu.dernier});
    paiements_ = part;
    // Sent, not yet acknowledged: twenty invoices a lot.
    const Plage envoyes = Lots(std::max(1, part / 20), 3, kAncien, QStringLiteral("E"));
    noterLots(envoyes, true);
    noter(Factures(envoyes.nombre() * 20, 10, acceptee, kAncien, kAncien, envoyes, 20));
    noter(Factures(part, 10, refusee, kAncien, kAncien));
    noter(Factures(part, 10, signee, QDate(), kAncien));
    gardeesItem0 = part + envoyes.nombre() * 20;
    // Lots: acknowledged after the cutoff, or before it but holding a refused invoice.
    const int lots = std::max(1, n / 20);
    const Plage recents = Lots(lots / 2, 4, kRecent, QStringLiteral("R"));
    noterLots(recents, true);
    noter(Factures(recents.nombre(), 2, acceptee, kRecent, kRecent, recents, 1));
    const Plage refuses = Lots(std::max(1, part / 20), 4, kAncien, QStringLiteral("G"));
    noterLots(refuses, true);
    noter(Factures(refuses.nombre(), 2, refusee, kAncien, kAncien, refuses, 1));
    lotsGardesItem3 = refuses.nombre();
    gardeesItem3 = refuses.nombre();
    // The rest of the kept size: invoices acknowledged after the cutoff.
    if (n > factures_) noter(Factures(static_cast<int>(n - factures_), 10, acceptee, kRecent, kRecent));
    groupesGardes_ = groupes_;
    if (b().moteur() == data::Moteur::PostgreSQL) {
      // The statistics gathered and the load checkpointed, as the server's
      // autovacuum and checkpointer do after such a load in a store's life:
      // a store of 100 000 invoices is not planned from a count of 6 000.
      b().executer(QStringLiteral("VACUUM ANALYZE"));
      b().executer(QStringLiteral("CHECKPOINT"));
    }
    VerifierGardes("espace");
  }

  int taille_, purgees_;
  velorand::testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  QString out_;
  qint64 factures_ = 0, sommeFactures_ = 0, groupes_ = 0, groupesGardes_ = 0, lots_ = 0, sommeLots_ = 0, paiements_ = 0;
  qsizetype fichiers_ = 0;
};


// Summed over the rounds; and each side's fastest round, the one the
// machine's load disturbed least, for the growth from a store to the other.
struct Temps {
  double purge = 0, nu = 0, balayage = 0, purgeProcesseur = 0, nuProcesseur = 0;
  double purgeMin = 1e300, nuMin = 1e300;
  void ajouter(double mur, bool programme) {
    (programme ? purge : nu) += mur;
    double& m = programme ? purgeMin : nuMin;
    m = std::min(m, mur);
  }
};

// The Out folder's sweep as bare as it goes: one directory read and one
// stat a file, each file's day against the cutoff; the regular files seen
// and, of them, the old ones.
std::pair<qsizetype, qsizetype> BalayerOut(const QString& dossier, const QDate& limite) {
  DIR* d = ::opendir(QFile::encodeName(dossier).constData());
  if (!d) Arreter(QStringLiteral("dossier Out illisible"));
  const qint64 debut = limite.startOfDay().toSecsSinceEpoch();
  qsizetype vus = 0, anciens = 0;
  while (const dirent* e = ::readdir(d)) {
    struct stat etat;
    if (e->d_name[0] == '.' || ::fstatat(::dirfd(d), e->d_name, &etat, 0) != 0 || !S_ISREG(etat.st_mode)) continue;
    ++vus;
    if (etat.st_mtim.tv_sec < debut) ++anciens;
  }
  ::closedir(d);
  return {vus, anciens};
}

void Afficher(const char* moteur, int taille, const char* quoi, const Temps& t, int tours, int unites) {
  std::printf("%-10s %7d factures  %-7s purge %9.1f ms (%6.2f us/facture)   instructions nues %9.1f ms (%6.2f "
              "us/facture)   rapport %.2f\n",
              moteur, taille, quoi, t.purge / tours, t.purge * 1000 / tours / unites, t.nu / tours,
              t.nu * 1000 / tours / unites, t.purge / t.nu);
  std::printf("%-10s %7d factures  %-7s temps processeur : purge %.1f ms, instructions nues %.1f ms\n", moteur, taille,
              quoi, t.purgeProcesseur / tours, t.nuProcesseur / tours);
  if (t.balayage > 0)
    std::printf("%-10s %7d factures  %-7s dont balayage Out des instructions nues %6.2f ms\n", moteur, taille, quoi,
                t.balayage / tours);
  std::printf("rapport %s %s, %d factures purgées : %.2f (objectif 3)\n", moteur, quoi, taille, t.purge / t.nu);
}

// Codes or names as one bound value and the condition that reads them as a
// set: an array on a server, a JSON array read by json_each on SQLite.
struct Ensemble {
  QString condition;
  QVariant valeur;
};
template <typename T>
Ensemble EnsembleDe(const data::BasesDonnees& b, const QList<T>& elements) {
  constexpr bool textes = std::is_same_v<T, QString>;
  const bool pg = b.moteur() == data::Moteur::PostgreSQL;
  QStringList l;
  for (const T& e : elements) {
    if constexpr (textes) {
      if (e.contains(u'"') || e.contains(u'\\')) Arreter(QStringLiteral("nom de fichier inattendu : ") + e);
      l << u'"' + e + u'"';
    } else {
      l << QString::number(e);
    }
  }
  if (pg)
    return {QStringLiteral(" = ANY (CAST(? AS %1[]))").arg(textes ? QLatin1String("text") : QLatin1String("bigint")),
            u'{' + l.join(u',') + u'}'};
  return {QStringLiteral(" IN (SELECT value FROM json_each(?))"), u'[' + l.join(u',') + u']'};
}

void Plans(Espace& e) {
  const bool pg = e.b().moteur() == data::Moteur::PostgreSQL;
  const auto plan = [&](const QString& texte) {
    QSqlQuery q = e.b().executer((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + texte);
    std::printf("  %s\n", qPrintable(texte));
    while (q.next()) std::printf("    %s\n", qPrintable(q.value(pg ? 0 : 3).toString()));
  };
  const QVariant limite = e.b().valeurDate(QDate(2026, 2, 28));
  for (const QString& sql :
       {QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_ACCEPTEE <> 0 AND SDES_TYPE_FSE IN ('E', 'G') AND "
                       "SDES_DATE_ARL < ?"),
        QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_TYPE_FSE = 'S' AND SDES_DATFSE < ?"),
        QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_ANNULEE <> 0 AND SDES_DATFSE < ?"),
        QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT WHERE ENV_ETAT = 4 AND ENV_ACCEPTE <> 0 AND ENV_DATE_RECEPT_ARL < ?"),
        QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT WHERE ENV_ETAT = 7 AND ENV_DATE_T_MANUEL < ?"),
        QStringLiteral("SELECT count(*) FROM retourpaiements WHERE datecreation < ?")}) {
    // PostgreSQL prepares no EXPLAIN: the cutoff goes as a literal.
    plan(QString(sql).replace(QLatin1Char('?'), QStringLiteral("'%1'").arg(limite.toString())));
  }
  // The bare side's reads and deletes by a set.
  const Ensemble codes = EnsembleDe(e.b(), QList<qint64>{1, 2}), noms = EnsembleDe(e.b(), QList<QString>{"p1", "p2"});
  const auto avec = [](const QString& sql, const Ensemble& en) {
    return sql + QString(en.condition).replace(QLatin1Char('?'), u'\'' + en.valeur.toString() + u'\'');
  };
  plan(avec(QStringLiteral("DELETE FROM stockage_FSE WHERE SFSE_CODE_STOCK"), codes));
  plan(avec(QStringLiteral("SELECT d.SDES_CODE FROM stockage_DES d WHERE d.SDES_NO_LOT"), codes));
  plan(avec(pg ? QStringLiteral("SELECT ENV_BAL, ENV_FICHIER FROM ENVOI_LOT WHERE lower(trim(CAST(ENV_FICHIER AS text)) "
                                "COLLATE \"C\")")
               : QStringLiteral("SELECT ENV_BAL, ENV_FICHIER FROM ENVOI_LOT WHERE lower(trim(CAST(ENV_FICHIER AS text)))"),
            noms));
}

// Rows by their codes, one statement.
void SupprimerCodes(data::BasesDonnees& b, const char* table, const char* colonne, const QList<qint64>& codes) {
  if (codes.isEmpty()) return;
  const Ensemble e = EnsembleDe(b, codes);
  b.executer(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(table), QLatin1String(colonne)) + e.condition,
             {e.valeur});
}

// What the rule judges of an invoice `d` and its lot `l`, one number: bit 0
// to 6 its flags (SDES_ANNULEE to SDES_TRAITEMAN), bit 7 its lot found, bit
// 8 an amount still expected.
const char* const kJuge =
    "CASE WHEN CAST(d.SDES_ANNULEE AS integer) <> 0 THEN 1 ELSE 0 END + CASE WHEN CAST(d.SDES_FSE_SIGNEE AS integer) "
    "<> 0 THEN 2 ELSE 0 END + CASE WHEN CAST(d.SDES_TRANSMISE AS integer) <> 0 THEN 4 ELSE 0 END + CASE WHEN "
    "CAST(d.SDES_ARL AS integer) <> 0 THEN 8 ELSE 0 END + CASE WHEN CAST(d.SDES_ACCEPTEE AS integer) <> 0 THEN 16 "
    "ELSE 0 END + CASE WHEN CAST(d.SDES_ATRAITERMAN AS integer) <> 0 THEN 32 ELSE 0 END + CASE WHEN "
    "CAST(d.SDES_TRAITEMAN AS integer) <> 0 THEN 64 ELSE 0 END + CASE WHEN l.ENV_CODE IS NULL THEN 0 ELSE 128 END + "
    "CASE WHEN EXISTS (SELECT 1 FROM paiements p WHERE p.nofse = d.SDES_CODE AND p.typetierspayant <> '') THEN 256 "
    "ELSE 0 END";

// The rule on that number and the lot's state: is the invoice settled?
bool Reglee(int juge, const QVariant& etatLot) {
  using D = invoice::DrapeauxFacture;
  static constexpr bool D::*kChamps[] = {&D::annulee, &D::signee,      &D::transmise, &D::arl,
                                         &D::acceptee, &D::atraiterman, &D::traiteman};
  D d;
  for (int i = 0; i < 7; ++i) d.*kChamps[i] = (juge >> i) & 1;
  return maintenance::RaisonDeGarder(d, juge & 128, transmission::EtatLotDe(etatLot), juge & 256) ==
         maintenance::RaisonGarde::Aucune;
}

// Item 0 as bare as it goes: the invoices of its criterion read with what
// the rule judges, each judged by the rule, the settled ones and their
// groups deleted by their codes.
void PurgeNueItem0(data::BasesDonnees& b) {
  QList<qint64> codes;
  QSqlQuery q = b.executer(QStringLiteral("SELECT d.SDES_CODE, l.ENV_ETAT, ") + QLatin1String(kJuge) +
                               QStringLiteral(" FROM stockage_DES d LEFT JOIN ENVOI_LOT l ON l.ENV_CODE = d.SDES_NO_LOT "
                                              "WHERE d.SDES_ACCEPTEE <> 0 AND d.SDES_TYPE_FSE IN ('E', 'G') AND "
                                              "d.SDES_DATE_ARL < ?"),
                           {b.valeurDate(maintenance::DateLimite(kAujourdhui, 0))});
  while (q.next())
    if (Reglee(q.value(2).toInt(), q.value(1))) codes << q.value(0).toLongLong();
  q.finish();
  SupprimerCodes(b, "stockage_DES", "SDES_CODE", codes);
  SupprimerCodes(b, "stockage_FSE", "SFSE_CODE_STOCK", codes);
}

// Item 3 as bare as it goes (see the opening comment); the Out folder's
// regular files seen and, of them, the old ones.
std::pair<qsizetype, qsizetype> PurgeNueItem3(Espace& e, double& balayage) {
  data::BasesDonnees& b = e.b();
  const QDate limite = maintenance::DateLimite(kAujourdhui, 0);
  const QVariant valeurLimite = b.valeurDate(limite);
  QSqlQuery q = b.executer(QStringLiteral("SELECT ENV_CODE, ENV_BAL, ENV_FICHIER FROM ENVOI_LOT WHERE (ENV_ETAT = 4 AND "
                                          "ENV_ACCEPTE <> 0 AND ENV_DATE_RECEPT_ARL < ?) OR (ENV_ETAT = 7 AND "
                                          "ENV_DATE_T_MANUEL < ?)"),
                           {valeurLimite, valeurLimite});
  // A lot's file: its folder and its name, as stored and as compared (case aside).
  struct Fichier {
    QString dossier, nom, compare;
  };
  auto fichierDe = [](const QSqlQuery& r, int colonne) {
    const QString dossier = r.value(colonne).toString().trimmed(), nom = r.value(colonne + 1).toString().trimmed();
    return Fichier{dossier, nom, dossier + u'/' + nom.toLower()};
  };
  QList<qint64> lots;
  QHash<qint64, Fichier> fichiers;
  while (q.next()) {
    lots << q.value(0).toLongLong();
    fichiers.insert(lots.back(), fichierDe(q, 1));
  }
  q.finish();
  const Ensemble ensembleLots = EnsembleDe(b, lots);
  QSqlQuery f = b.executer(QStringLiteral("SELECT d.SDES_CODE, d.SDES_NO_LOT, l.ENV_ETAT, ") + QLatin1String(kJuge) +
                               QStringLiteral(" FROM stockage_DES d LEFT JOIN ENVOI_LOT l ON l.ENV_CODE = d.SDES_NO_LOT "
                                              "WHERE d.SDES_NO_LOT") +
                               ensembleLots.condition,
                           {ensembleLots.valeur});
  QList<std::pair<qint64, qint64>> factures;
  QSet<qint64> gardes;
  while (f.next()) {
    factures.append({f.value(0).toLongLong(), f.value(1).toLongLong()});
    if (!Reglee(f.value(3).toInt(), f.value(2))) gardes.insert(factures.back().second);
  }
  f.finish();
  QList<qint64> codesFactures, codesLots;
  for (const auto& [code, lot] : factures)
    if (!gardes.contains(lot)) codesFactures << code;
  QList<QString> noms;
  for (qint64 l : lots)
    if (!gardes.contains(l)) {
      codesLots << l;
      noms << fichiers[l].nom.toLower();
    }
  SupprimerCodes(b, "stockage_DES", "SDES_CODE", codesFactures);
  SupprimerCodes(b, "stockage_FSE", "SFSE_CODE_STOCK", codesFactures);
  SupprimerCodes(b, "ENVOI_LOT", "ENV_CODE", codesLots);
  b.executer(QStringLiteral("DELETE FROM ARL WHERE NOT EXISTS (SELECT 1 FROM ENVOI_LOT l WHERE l.ENV_CODE_ARL = "
                            "ARL.ARL_CODE) AND NOT EXISTS (SELECT 1 FROM RECEPTION_ARL r WHERE r.REC_CODE = "
                            "ARL.ARL_CODE_RECEPTION AND r.REC_DATE_RECEPT >= ?)"),
             {valeurLimite});
  // A file goes once no lot left names it (its name compared case aside, on the lot names' index).
  QSet<QString> nommes;
  if (!noms.isEmpty()) {
    const bool pg = b.moteur() == data::Moteur::PostgreSQL;
    const Ensemble ensembleNoms = EnsembleDe(b, noms);
    QSqlQuery n = b.executer(QStringLiteral("SELECT ENV_BAL, ENV_FICHIER FROM ENVOI_LOT WHERE ") +
                                 (pg ? QStringLiteral("lower(trim(CAST(ENV_FICHIER AS text)) COLLATE \"C\")")
                                     : QStringLiteral("lower(trim(CAST(ENV_FICHIER AS text)))")) +
                                 ensembleNoms.condition,
                             {ensembleNoms.valeur});
    while (n.next()) nommes.insert(fichierDe(n, 0).compare);
  }
  for (qint64 l : codesLots) {
    const Fichier& fichier = fichiers[l];
    if (!nommes.contains(fichier.compare) && !QFile::remove(fichier.dossier + u'/' + fichier.nom))
      Arreter(QStringLiteral("item 3 nu : fichier %1 non supprimé").arg(fichier.nom));
  }
  // Every Out file is looked at by the purge's rule, whatever it removes.
  std::pair<qsizetype, qsizetype> vus;
  balayage += Mesurer([&] { vus = BalayerOut(e.out(), limite); });
  return vus;
}

std::pair<Temps, Temps> Banc(Espace& e, const char* moteur, int taille, int tours) {
  data::BasesDonnees& b = e.b();
  const QDate ancien = kAncien;
  const QString acceptee = QStringLiteral("-1, -1, -1, -1");
  const int lots = std::max(1, taille / 20);
  Temps t0, t3;
  for (int tour = 0; tour < tours; ++tour) {
    e.Factures(taille, 10, acceptee, ancien, ancien);
    maintenance::ExecutionPurge p0(e.ctx());
    t0.ajouter(Mesurer([&] {
      if (!p0.PurgerElement(0, 0, kAujourdhui)) Arreter(QStringLiteral("item 0 en échec"));
    }, &t0.purgeProcesseur), true);
    if (p0.compteurs.NbEnregSupprimes != taille * 11) Arreter(QStringLiteral("item 0 : compteur faux"));
    if (p0.compteurs.facturesGardees.size() != e.gardeesItem0)
      Arreter(QStringLiteral("item 0 : %1 factures gardées, attendu %2").arg(p0.compteurs.facturesGardees.size()).arg(e.gardeesItem0));
    e.Purges();
    e.VerifierGardes("item 0");
    e.Factures(taille, 10, acceptee, ancien, ancien);
    if (tour == 0 && qEnvironmentVariableIntValue("BENCH_DETAIL")) Plans(e);
    t0.ajouter(Mesurer([&] { b.enTransaction([&] { PurgeNueItem0(b); }); }, &t0.nuProcesseur), false);
    e.Purges();
    e.VerifierGardes("item 0 nu");

    const QString prefixe = QStringLiteral("P");
    e.Factures(lots, 2, acceptee, ancien, ancien, e.Lots(lots, 4, ancien, prefixe), 1);
    maintenance::ExecutionPurge p3(e.ctx());
    t3.ajouter(Mesurer([&] {
      if (!p3.PurgerElement(3, 0, kAujourdhui)) Arreter(QStringLiteral("item 3 en échec"));
    }, &t3.purgeProcesseur), true);
    if (p3.compteurs.NbEnregSupprimes != lots * 4 || p3.compteurs.NbFichiersSupprimes != lots)
      Arreter(QStringLiteral("item 3 : compteurs faux"));
    if (p3.compteurs.lotsGardes.size() != e.lotsGardesItem3 || p3.compteurs.facturesGardees.size() != e.gardeesItem3)
      Arreter(QStringLiteral("item 3 : gardes fausses"));
    e.Purges();
    e.VerifierGardes("item 3");
    e.Factures(lots, 2, acceptee, ancien, ancien, e.Lots(lots, 4, ancien, prefixe), 1);
    std::pair<qsizetype, qsizetype> vus;
    t3.ajouter(Mesurer([&] { b.enTransaction([&] { vus = PurgeNueItem3(e, t3.balayage); }); }, &t3.nuProcesseur),
               false);
    if (vus.first != e.fichiersGardes() || vus.second != 0)
      Arreter(QStringLiteral("item 3 nu : %1 fichiers Out vus dont %2 anciens, attendu %3 et 0")
                  .arg(vus.first)
                  .arg(vus.second)
                  .arg(e.fichiersGardes()));
    e.Purges();
    e.VerifierGardes("item 3 nu");
  }
  Afficher(moteur, taille, "item 0", t0, tours, taille);
  Afficher(moteur, taille, "item 3", t3, tours, lots);
  return {t0, t3};
}

void Moteur(bool postgres, int purgees, int tours, banc::Objectifs& objectifs) {
  const char* moteur = postgres ? "PostgreSQL" : "SQLite";
  const int petite = purgees, taille = 10 * purgees;
  std::pair<Temps, Temps> t[2];
  {
    Espace e(postgres, petite, purgees);
    std::printf("%-10s magasin de %d factures gardées\n", moteur, petite);
    t[0] = Banc(e, moteur, purgees, tours);
  }
  {
    Espace e(postgres, taille, purgees);
    std::printf("%-10s magasin de %d factures gardées\n", moteur, taille);
    t[1] = Banc(e, moteur, purgees, tours);
  }
  for (int i = 0; i < 2; ++i) {
    const std::string ou = std::string(moteur) + ", store of " + std::to_string(i ? taille : petite);
    objectifs.auPlus("ratio item 0, " + ou, t[i].first.purge / t[i].first.nu, 3);
    objectifs.auPlus("ratio item 3, " + ou, t[i].second.purge / t[i].second.nu, 3);
  }
  // The same invoices purged: the large workspace against the small one.
  for (int i = 0; i < 2; ++i) {
    const Temps& a = i ? t[0].second : t[0].first;
    const Temps& g = i ? t[1].second : t[1].first;
    const double croissance = g.purgeMin / a.purgeMin, croissanceNue = g.nuMin / a.nuMin;
    std::printf("%-10s item %d coût par facture purgée (tour le plus court), magasin %d / %d : purge %.2f, "
                "instructions nues %.2f (objectif : purge <= 1.25 ou <= instructions nues)\n",
                moteur, i ? 3 : 0, taille, petite, croissance, croissanceNue);
    if (i)
      std::printf("%-10s item 3 instructions nues sans le balayage Out : %.2f\n", moteur,
                  (g.nu - g.balayage) / (a.nu - a.balayage));
    objectifs.croissance(std::string(moteur) + " item " + (i ? "3" : "0") + "'s cost per invoice purged, store of " +
                             std::to_string(taille) + " against " + std::to_string(petite),
                         croissance, croissanceNue);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int factures = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 3;
  if (factures < 20 || tours < 1) Arreter(QStringLiteral("usage : bench_purge [factures >= 20] [tours]"));
  const QByteArray seul = qgetenv("BENCH_MOTEUR").toLower();
  banc::Objectifs objectifs("bench_purge");
  if (seul.isEmpty() || seul == "sqlite") Moteur(false, factures, tours, objectifs);
  if (seul == "sqlite") return objectifs.fin();
  if (QFile::exists(QString::fromStdString(velorand::testing::dossierServeursEssai() + "/postgres/env")))
    Moteur(true, factures, tours, objectifs);
  else
    std::printf("PostgreSQL : pas de serveur de test (scripts/testservers/postgres-start %s/postgres)\n",
                velorand::testing::dossierServeursEssai().c_str());
  return objectifs.fin();
}
