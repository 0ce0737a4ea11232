// The invoice management list on SQLite (files in a temporary folder), then
// on PostgreSQL when the tests' server runs, over stored invoices (100,000 by
// default) with two payment rows each: LoadFS with "Toutes" and no filter,
// then with the delivered default boxes, each as the window runs it. Its
// first screen (LoadFS returns with the first page in the grid's model)
// against the bare join of that page (stockage_DES, praticien, ENVOI_LOT,
// the columns the screen's rows read, each payment amount the invoice's
// newest row by "ORDER BY identpaiement DESC LIMIT 1"; same conditions and
// order, the page's LIMIT, walked on the order's index) read into plain
// structs; then the whole list (the rest of the pages read)
// against the bare join of every row, on the same connection. Checks that
// both give the same invoices in the same order, the amounts as the grid's
// model shows them, and that the first screen takes at most 3 times its bare
// query and the whole list 3 times the bare join.
// PostgreSQL: the server of the tests' fixture, its state folder under
// the build's testservers folder, e.g.
//   scripts/testservers/postgres-start build-rel/testservers/postgres
// BENCH_MOTEUR=sqlite or postgres runs one engine only; BENCH_DETAIL=1 also
// prints the query alone, the cost of formatting every cell and the plans.
// Usage: bench_liste_factures [invoices, default 100000] [runs, default 5]

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/bases.h"
#include "lists/fenetres/listes_fenetres.h"
#include "lists/liste_factures.h"
#include "commun.h"
#include "objectifs.h"
#include "../app/data/tests/bases_test.h"

using namespace velorand;
using namespace velorand::data;

using velorand::banc::Arreter;
using velorand::banc::Mediane;

namespace {

struct LigneNue {
  qint64 code = 0, lot = 0, praticien = 0;
  QString nom, prenom, nir, flux, regroup, nomps, arl;
  QDate date;
  double total = 0, amo = 0, comp = 0;
  // The other columns the screen's rows and commands read (states, flags, numbers).
  std::array<QVariant, 20> autres;
};

// A statement with its values written in as literals: PostgreSQL prepares no EXPLAIN.
QString AvecLitteraux(QString sql, const QVariantList& valeurs) {
  qsizetype at = 0;
  for (const QVariant& v : valeurs) {
    at = sql.indexOf(u'?', at);
    if (at < 0) break;
    const bool nombre = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
    const QString l = nombre ? v.toString() : u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    sql.replace(at, 1, l);
    at += l.size();
  }
  return sql;
}

void Plan(BasesDonnees& b, const QString& sql, const QVariantList& valeurs) {
  const bool pg = b.moteur() == Moteur::PostgreSQL;
  QSqlQuery plan = pg ? b.executer(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") + AvecLitteraux(sql, valeurs))
                      : b.executer(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, valeurs);
  while (plan.next()) std::printf("    plan: %s\n", qPrintable(plan.value(pg ? 0 : 3).toString()));
}

// `total` invoices, a quarter unsigned, a quarter signed, the rest
// transmitted (some accepted), with two payment rows each; numbered from 1.
void Remplir(BasesDonnees& b, int total) {
  b.enTransaction([&] {
    b.executer(QStringLiteral("INSERT INTO praticien (nomps, prenomps, noidentfac) VALUES ('MARTIN', 'Anne', '991000019')"));
    QVariantList lots;
    for (int l = 0; l < 200; ++l) lots << 1 + l % 4 << l;
    b.insererLignes(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ARL_NO_LOT) VALUES "), QStringLiteral("(?, ?)"), 2,
                    lots);
    QVariantList des, paiements;
    for (int i = 0; i < total; ++i) {
      const int etat = i % 4;
      des << QStringLiteral("NOM%1").arg(i % 997) << QStringLiteral("P%1").arg(i % 31)
          << QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')) << b.valeurDate(QDate(2026, 1, 1).addDays(i % 300))
          << QString(QLatin1Char("SGDEI"[i % 5])) << (etat >= 1 ? -1 : 0) << (etat >= 2 ? -1 : 0) << (etat == 3 ? -1 : 0)
          << (etat >= 2 ? 1 + i % 200 : 0);
      const qint64 code = i + 1;
      paiements << code << QStringLiteral("CPAM") << QStringLiteral("CPAM") << 20.5 << 30.0 + i % 7;
      paiements << code << QStringLiteral("COMP") << QStringLiteral("COMP") << 9.5 << 30.0 + i % 7;
    }
    b.insererLignes(QStringLiteral(
                        "INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_NOSECU, SDES_DATFSE, "
                        "SDES_TYPE_FSE, SDES_TYPE_FACTURE, SDES_TYPE_FLUX, SDES_REGROUP_LOT, SDES_CODE_PRATICIEN, "
                        "SDES_FSE_SIGNEE, SDES_TRANSMISE, SDES_TRANS_DEMANDEE, SDES_ARL, SDES_ACCEPTEE, SDES_ANNULEE, "
                        "SDES_ATRAITERMAN, SDES_TRAITEMAN, SDES_NO_LOT, SDES_NO_EMETTEUR) VALUES "),
                    QStringLiteral("(?, ?, ?, ?, ?, '1', 'S', '', 1, ?, ?, 0, 0, ?, 0, 0, 0, ?, '991000019')"), 9, des);
    b.insererLignes(QStringLiteral("INSERT INTO paiements (nofse, payeur, typetierspayant, montantdu, montantpaye, "
                                   "montanttotal) VALUES "),
                    QStringLiteral("(?, ?, ?, ?, 0, ?)"), 5, paiements);
  });
  QSqlQuery q = b.executer(QStringLiteral("SELECT min(SDES_CODE), max(SDES_CODE) FROM stockage_DES"));
  if (!q.next() || q.value(0).toLongLong() != 1 || q.value(1).toLongLong() != total)
    Arreter(QStringLiteral("factures numérotées de %1 à %2").arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong()));
  // The server's statistics, as its autovacuum gathers them after such a load (SQLite keeps none).
  if (b.moteur() == Moteur::PostgreSQL) b.executer(QStringLiteral("ANALYZE"));
}

void Banc(bool postgres, int total, int tours, velorand::banc::Objectifs& objectifs) {
  const char* moteur = postgres ? "PostgreSQL" : "SQLite";
  QTemporaryDir dossier;
  if (qEnvironmentVariableIsSet("BENCH_GARDER")) {
    dossier.setAutoRemove(false);
    std::printf("workspace kept: %s\n", qPrintable(dossier.path()));
  }
  ParametresBases p;
  if (postgres)
    p.serveur = data::test::nouvelleBasePostgres();
  else
    p = banc::BasesDans(dossier.path());
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, dossier.path());
  ctx.fichierinilocal = dossier.filePath(QStringLiteral("vlsoin.ini"));
  ctx.bases = BasesDonnees::ouvrir(p);
  BasesDonnees& b = *ctx.bases;
  QElapsedTimer remplissage;
  remplissage.start();
  Remplir(b, total);
  std::printf("%s: invoice list, %d invoices (stored in %.1f s), 2 payment rows each, median of %d runs\n", moteur, total,
              remplissage.elapsed() / 1e3, tours);
  struct Cas {
    const char* nom;
    bool toutes;
  };
  const Cas cas[] = {{"Toutes", true}, {"delivered defaults", false}};
  for (const Cas& c : cas) {
    EcrireTexte(ctx.fichierinilocal, "gestionfse", "Check1Def", c.toutes ? QStringLiteral("1") : QString());
    lists::FenetreFactures w(ctx, lists::GenreListe::Gestion);
    w.Timer1->stop();
    // The bare join: the same conditions and order, the columns the screen's rows read, each payment amount
    // the invoice's newest row (of its kind) through the payments' index, its ORDER BY ... LIMIT 1 read
    // only for the rows returned.
    const lists::RequeteFactures r =
        lists::ConstruireRequeteFactures(w.Filtres(), lists::GenreListe::Gestion, b.moteur());
    if (r.sql.isEmpty() || r.garde) Arreter(QStringLiteral("requête inattendue"));
    auto dernier = [](const char* colonne, const char* genre) {
      return QStringLiteral("(SELECT p.%1 FROM paiements p WHERE p.nofse = stockage_DES.SDES_CODE%2 ORDER BY "
                            "p.identpaiement DESC LIMIT 1)")
          .arg(QLatin1String(colonne),
               *genre ? QStringLiteral(" AND p.typetierspayant = '%1'").arg(QLatin1String(genre)) : QString());
    };
    const QString nu =
        QStringLiteral(
            "SELECT stockage_DES.SDES_CODE, stockage_DES.SDES_NO_LOT, stockage_DES.SDES_CODE_PRATICIEN, "
            "stockage_DES.SDES_NOMPATIENT, stockage_DES.SDES_PRENOMPATIENT, stockage_DES.SDES_NOSECU, "
            "stockage_DES.SDES_TYPE_FLUX, stockage_DES.SDES_REGROUP_LOT, praticien.nomps, ENVOI_LOT.ENV_ARL_NO_LOT, "
            "stockage_DES.SDES_DATFSE, ") +
        dernier("montanttotal", "") + QStringLiteral(", ") + dernier("montantdu", "CPAM") + QStringLiteral(", ") +
        dernier("montantdu", "COMP") +
        QStringLiteral(
            ", stockage_DES.SDES_TYPE_FSE, stockage_DES.SDES_TYPE_FACTURE, stockage_DES.SDES_CENTREINFO, "
            "stockage_DES.SDES_FSE_SIGNEE, stockage_DES.SDES_TRANSMISE, stockage_DES.SDES_TRANS_DEMANDEE, "
            "stockage_DES.SDES_ARL, stockage_DES.SDES_ACCEPTEE, stockage_DES.SDES_ANNULEE, "
            "stockage_DES.SDES_ATRAITERMAN, stockage_DES.SDES_TRAITEMAN, stockage_DES.SDES_ETAT_TLA, "
            "stockage_DES.SDES_NB_CHARG_TLA, stockage_DES.SDES_NO_FSE_ASSOCIEE, stockage_DES.SDES_NO_FACT_TLA, "
            "stockage_DES.SDES_TPAMO, stockage_DES.SDES_TPCOMP, stockage_DES.SDES_TRIBORDEREAU, "
            "stockage_DES.SDES_ABSENCEORDO, ENVOI_LOT.ENV_ARL_NO_LOT_DRE, praticien.prenomps FROM stockage_DES "
            "LEFT JOIN praticien ON stockage_DES.SDES_CODE_PRATICIEN = praticien.idps "
            "LEFT JOIN ENVOI_LOT ON stockage_DES.SDES_NO_LOT = ENVOI_LOT.ENV_CODE") +
        r.where + QStringLiteral(" ORDER BY ") + r.ordre.join(QStringLiteral(", "));
    std::vector<double> premiere, premiereNue, programme, bare;
    std::vector<LigneNue> nues;
    auto lireNues = [&](const QString& sql) {
      QSqlQuery q = b.executer(sql, r.valeurs);
      std::vector<LigneNue> l;
      while (q.next()) {
        LigneNue n;
        n.code = q.value(0).toLongLong();
        n.lot = q.value(1).toLongLong();
        n.praticien = q.value(2).toLongLong();
        n.nom = q.value(3).toString();
        n.prenom = q.value(4).toString();
        n.nir = q.value(5).toString();
        n.flux = q.value(6).toString();
        n.regroup = q.value(7).toString();
        n.nomps = q.value(8).toString();
        n.arl = q.value(9).toString();
        n.date = BasesDonnees::lireDate(q.value(10));
        n.total = q.value(11).toDouble();
        n.amo = q.value(12).toDouble();
        n.comp = q.value(13).toDouble();
        for (size_t k = 0; k < n.autres.size(); ++k) n.autres[k] = q.value(static_cast<int>(14 + k));
        l.push_back(std::move(n));
      }
      return l;
    };
    const QString pageNue = nu + QStringLiteral(" LIMIT %1").arg(lists::FenetreFactures::PremierePage);
    for (int t = 0; t < tours; ++t) {
      QElapsedTimer m;
      m.start();
      w.LoadFS();
      const double ecran = static_cast<double>(m.nsecsElapsed());
      premiere.push_back(ecran);
      if (qEnvironmentVariableIsSet("BENCH_DETAIL")) std::printf("    run %d: première page %.3f ms\n", t + 1, ecran / 1e6);
      if (w.modele().lignes().size() != static_cast<size_t>(std::min(total, lists::FenetreFactures::PremierePage)) &&
          c.toutes)
        Arreter(QStringLiteral("%1: première page de %2 lignes").arg(QLatin1String(c.nom)).arg(w.modele().lignes().size()));
      m.restart();
      w.FinirChargement();
      programme.push_back(ecran + static_cast<double>(m.nsecsElapsed()));
      m.restart();
      const std::vector<LigneNue> page = lireNues(pageNue);
      premiereNue.push_back(static_cast<double>(m.nsecsElapsed()));
      m.restart();
      nues = lireNues(nu);
      bare.push_back(static_cast<double>(m.nsecsElapsed()));
      if (page.empty() || page.front().code != nues.front().code) Arreter(QStringLiteral("page nue différente"));
      // Off the clock, the event loop turns as in the window between reloads (the dropped rows freed).
      for (int tour = 0; w.modele().aLiberer() > 0 && tour < 100000; ++tour) QCoreApplication::processEvents();
    }
    const auto& lignes = w.lignes();
    const QAbstractItemModel& modele = *w.vue->model();
    if (nues.empty() || lignes.size() != nues.size() || static_cast<size_t>(modele.rowCount()) != lignes.size())
      Arreter(QStringLiteral("%1: nombres de lignes différents (%2, nu %3, grille %4)")
                  .arg(QLatin1String(c.nom))
                  .arg(lignes.size())
                  .arg(nues.size())
                  .arg(modele.rowCount()));
    auto montre = [&](int ligne, int colonne) { return modele.index(ligne, colonne).data().toString(); };
    for (size_t i = 0; i < nues.size(); ++i) {
      const auto ligne = static_cast<int>(i);
      if (lignes[i].code != nues[i].code || montre(ligne, 0).section(u'/', 0, 0) != QString::number(nues[i].code) ||
          montre(ligne, 7) != lists::MontantListe(nues[i].total) || montre(ligne, 8) != lists::MontantListe(nues[i].amo) ||
          montre(ligne, 9) != lists::MontantListe(nues[i].comp))
        Arreter(QStringLiteral("%1: ligne %2 différente").arg(QLatin1String(c.nom)).arg(i));
    }
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
      std::printf("    the list's first page:\n");
      {
        lists::LectureFactures lecture(b, w.Filtres(), lists::GenreListe::Gestion);
        const auto [sql, valeurs] = lecture.requetePage(lists::FenetreFactures::PremierePage);
        Plan(b, sql, valeurs);
      }
      std::printf("    the bare page:\n");
      Plan(b, pageNue, r.valeurs);
      std::printf("    the page's numbers alone:\n");
      Plan(b,
           QStringLiteral("SELECT stockage_DES.SDES_CODE FROM stockage_DES") + r.where + QStringLiteral(" ORDER BY ") +
               r.ordre.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 100"),
           r.valeurs);
      QElapsedTimer m;
      m.start();
      const auto l = lists::ChargerFactures(b, w.Filtres(), lists::GenreListe::Gestion);
      const double tq = m.nsecsElapsed() / 1e6;
      m.restart();
      QList<QStringList> cellules;
      for (const lists::LigneFacture& ligne : *l) cellules << lists::CellulesGestion(ligne);
      std::printf("    query %.1f ms, every cell formatted %.1f ms (the model formats the rows shown)\n", tq,
                  m.nsecsElapsed() / 1e6);
    }
    const double pp = Mediane(premiere), pn = Mediane(premiereNue), rp = pp / pn;
    std::printf("  %-20s première page %4d rows  %9.3f ms  bare %9.3f ms  %.2fx%s (first load %.3f ms, fastest %.3f ms)\n",
                c.nom, std::min(total, lists::FenetreFactures::PremierePage), pp / 1e6, pn / 1e6, rp,
                rp > 3 ? "  TOO SLOW" : "", premiere.front() / 1e6, *std::min_element(premiere.begin(), premiere.end()) / 1e6);
    const double mp = Mediane(programme), mn = Mediane(bare), rapport = mp / mn;
    std::printf("  %-20s whole list  %7lld rows  %9.2f ms  bare %9.2f ms  %.2fx%s\n", c.nom,
                static_cast<long long>(lignes.size()), mp / 1e6, mn / 1e6, rapport, rapport > 3 ? "  TOO SLOW" : "");
    const std::string ou = std::string(moteur) + ", " + c.nom;
    objectifs.auPlus(ou + ", first page ratio", rp, 3);
    objectifs.auPlus(ou + ", whole list ratio", rapport, 3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int total = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int tours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const QByteArray seul = qgetenv("BENCH_MOTEUR").toLower();
  velorand::banc::Objectifs objectifs("bench_liste_factures");
  if (seul.isEmpty() || seul == "sqlite") Banc(false, total, tours, objectifs);
  if (!seul.isEmpty() && seul != "sqlite" && seul != "postgres") Arreter(QStringLiteral("BENCH_MOTEUR : sqlite ou postgres"));
  if (seul.isEmpty() || seul == "postgres") {
    if (QFile::exists(QString::fromStdString(velorand::testing::dossierServeursEssai() + "/postgres/env")))
      Banc(true, total, tours, objectifs);
    else
      std::printf("PostgreSQL : pas de serveur de test (scripts/testservers/postgres-start %s/postgres)\n",
                  velorand::testing::dossierServeursEssai().c_str());
  }
  return objectifs.fin();
}
