// The purge on SQLite, and on PostgreSQL when a server is given, in one run:
//   item 0 over `factures` accepted stored invoices of ten groups each, the
//          purge run (one unit of work, the common end) beside the bare
//          DELETE statements of the same rows in one transaction;
//   item 3 over `lots` accepted lots of one invoice each with their Out
//          files, beside the bare DELETE statements of the same rows and the
//          same file removals in one transaction.
// The bare statements name their rows by a WHERE clause: a DELETE without one
// empties a SQLite table without visiting its rows, which no purge can do.
// Rounds alternate the two. Checks after each: the tables empty, the files
// gone, the counters. Goal: the purge within 3x the bare statements.
// Usage: bench_purge [invoices, default 100000] [lots, default 5000] [rounds, default 2]
//                    [host:port:user:database of a PostgreSQL server]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/bases.h"
#include "maintenance/execution_purge.h"
#include "velorand_testing.h"

using namespace velorand;

namespace {

const QDate kAujourdhui(2026, 8, 31);
const QDate kAncien(2020, 1, 1);

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_purge: %s\n", qPrintable(message));
  std::exit(1);
}

qint64 Compter(data::BasesDonnees& b, const QString& sql) {
  QSqlQuery q = b.executer(sql);
  return q.next() ? q.value(0).toLongLong() : -1;
}

void Vide(data::BasesDonnees& b, const QString& out, const char* quoi) {
  for (const char* t : {"stockage_DES", "stockage_FSE", "ENVOI_LOT"})
    if (Compter(b, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))) != 0)
      Arreter(QStringLiteral("%1 : %2 n'est pas vide").arg(QLatin1String(quoi), QLatin1String(t)));
  if (!QDir(out).entryList(QDir::Files).isEmpty()) Arreter(QStringLiteral("%1 : fichiers restants").arg(QLatin1String(quoi)));
}

void Factures(data::BasesDonnees& b, int n, const QVariant& lot) {
  b.enTransaction([&] {
    const QVariant arl = b.valeurDateHeure(QDateTime(kAncien, QTime(10, 0)));
    for (int i = 0; i < n; ++i) {
      QSqlQuery& q = b.executerPreparee(
          QStringLiteral("INSERT INTO stockage_DES (SDES_TYPE_FSE, SDES_ACCEPTEE, SDES_FSE_SIGNEE, SDES_TRANSMISE, SDES_ARL, "
                         "SDES_DATE_ARL, SDES_DATFSE, SDES_NO_LOT) VALUES ('E', -1, -1, -1, -1, ?, ?, ?) RETURNING SDES_CODE"),
          {arl, b.valeurDate(kAncien), lot.isValid() ? lot : QVariant(0)});
      if (!q.next()) Arreter(QStringLiteral("facture non créée"));
      const qint64 code = q.value(0).toLongLong();
      for (int g = 0; g < 10; ++g)
        b.executerPreparee(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES "
                                          "(?, -1, '000001<#F>groupe<#F>')"),
                           {code});
    }
  });
}

void Lots(data::BasesDonnees& b, int n, const QString& out) {
  QDir().mkpath(out);
  b.enTransaction([&] {
    const QVariant arl = b.valeurDateHeure(QDateTime(kAncien, QTime(10, 0)));
    for (int i = 0; i < n; ++i) {
      const QString fichier = QStringLiteral("F%1").arg(i, 7, 10, QLatin1Char('0'));
      QFile f(out + fichier);
      if (!f.open(QIODevice::WriteOnly) || f.write("lot") != 3) Arreter(QStringLiteral("fichier non écrit"));
      f.close();
      QSqlQuery& q = b.executerPreparee(
          QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ACCEPTE, ENV_DATE_RECEPT_ARL, ENV_BAL, ENV_FICHIER) "
                         "VALUES (4, -1, ?, ?, ?) RETURNING ENV_CODE"),
          {arl, out, fichier});
      if (!q.next()) Arreter(QStringLiteral("lot non créé"));
      const qint64 lot = q.value(0).toLongLong();
      QSqlQuery& d = b.executerPreparee(
          QStringLiteral("INSERT INTO stockage_DES (SDES_TYPE_FSE, SDES_ACCEPTEE, SDES_FSE_SIGNEE, SDES_TRANSMISE, SDES_ARL, "
                         "SDES_DATE_ARL, SDES_DATFSE, SDES_NO_LOT) VALUES ('E', -1, -1, -1, -1, ?, ?, ?) RETURNING SDES_CODE"),
          {arl, b.valeurDate(kAncien), lot});
      if (!d.next()) Arreter(QStringLiteral("facture non créée"));
      const qint64 code = d.value(0).toLongLong();
      for (int g = 0; g < 2; ++g)
        b.executerPreparee(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES "
                                          "(?, -1, 'groupe')"),
                           {code});
    }
  });
}

double Mesurer(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

bool Comparer(const char* moteur, const char* quoi, double purge, double nu) {
  const double rapport = purge / nu;
  std::printf("%-10s %-7s purge %9.1f ms   instructions nues %9.1f ms   rapport %.2f\n", moteur, quoi, purge, nu, rapport);
  return rapport <= 3.0;
}

bool Banc(ContexteApplication& ctx, const char* moteur, int factures, int lots, int tours) {
  data::BasesDonnees& b = *ctx.bases;
  const QString out = ctx.espace.racine + QStringLiteral("/BAL/12345678/Out/");
  double purge0 = 0, nu0 = 0, purge3 = 0, nu3 = 0;
  for (int tour = 0; tour < tours; ++tour) {
    Factures(b, factures, {});
    maintenance::ExecutionPurge p0(ctx);
    purge0 += Mesurer([&] {
      if (!p0.PurgerElement(0, 0, kAujourdhui)) Arreter(QStringLiteral("item 0 en échec"));
    });
    if (p0.compteurs.NbEnregSupprimes != factures * 11) Arreter(QStringLiteral("item 0 : compteur faux"));
    Vide(b, out, "item 0");
    Factures(b, factures, {});
    nu0 += Mesurer([&] {
      b.enTransaction([&] {
        b.executer(QStringLiteral("DELETE FROM stockage_FSE WHERE SFSE_CODE_STOCK > 0"));
        b.executer(QStringLiteral("DELETE FROM stockage_DES WHERE SDES_ACCEPTEE <> 0"));
      });
    });
    Vide(b, out, "item 0 nu");

    Lots(b, lots, out);
    maintenance::ExecutionPurge p3(ctx);
    purge3 += Mesurer([&] {
      if (!p3.PurgerElement(3, 0, kAujourdhui)) Arreter(QStringLiteral("item 3 en échec"));
    });
    if (p3.compteurs.NbEnregSupprimes != lots * 4 || p3.compteurs.NbFichiersSupprimes != lots)
      Arreter(QStringLiteral("item 3 : compteurs faux"));
    Vide(b, out, "item 3");
    Lots(b, lots, out);
    nu3 += Mesurer([&] {
      b.enTransaction([&] {
        for (const QString& f : QDir(out).entryList(QDir::Files)) QFile::remove(out + f);
        b.executer(QStringLiteral("DELETE FROM stockage_FSE WHERE SFSE_CODE_STOCK > 0"));
        b.executer(QStringLiteral("DELETE FROM stockage_DES WHERE SDES_NO_LOT > 0"));
        b.executer(QStringLiteral("DELETE FROM ENVOI_LOT WHERE ENV_ETAT = 4"));
      });
    });
    Vide(b, out, "item 3 nu");
  }
  const bool ok0 = Comparer(moteur, "item 0", purge0, nu0);
  const bool ok3 = Comparer(moteur, "item 3", purge3, nu3);
  return ok0 && ok3;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int factures = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int lots = argc > 2 ? std::atoi(argv[2]) : 5000;
  const int tours = argc > 3 ? std::atoi(argv[3]) : 2;
  bool ok = true;
  for (int moteur = 0; moteur < (argc > 4 ? 2 : 1); ++moteur) {
    velorand::testing::TempWorkspace ws;
    DialoguesScriptees boites;
    ContexteApplication ctx(boites, QString::fromStdString(ws.root()));
    ctx.fichierinilocal = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    EcrireTexte(ctx.fichierinilocal, "general", "balpath", QString::fromStdString(ws.path("BAL")) + QLatin1Char('/'));
    data::ParametresBases p;
    if (moteur == 0) {
      const QString bd = QString::fromStdString(ws.path("bd")) + QLatin1Char('/');
      p.chemins.facturation = p.chemins.envoi = p.chemins.brouillon = bd + QStringLiteral("sesam32.mdb");
      p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
      p.chemins.ccam = bd + QStringLiteral("CCAM.mdb");
      p.chemins.detail = bd + QStringLiteral("detail.mdb");
    } else {
      const QStringList s = QString::fromLocal8Bit(argv[4]).split(QLatin1Char(':'));
      if (s.size() != 4) Arreter(QStringLiteral("serveur attendu sous la forme hote:port:utilisateur:base"));
      p.serveur = data::ServeurPostgres{s[0], s[1].toInt(), s[3], s[2], {}, {}};
    }
    ctx.bases = data::BasesDonnees::ouvrir(p);
    ok = Banc(ctx, moteur == 0 ? "SQLite" : "PostgreSQL", factures, lots, tours) && ok;
  }
  return ok ? 0 : 1;
}
