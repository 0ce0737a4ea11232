// The invoice management list on SQLite, on files in a temporary folder,
// over 100,000 stored invoices with two payment rows each: LoadFS with
// "Toutes" and no filter, then with the delivered default boxes, each as the
// window runs it. Its first screen (LoadFS returns with the first page in
// the grid's model) against the bare join of that page (stockage_DES,
// praticien, ENVOI_LOT and the payment amounts, same conditions and order,
// the page's LIMIT) read into plain structs; then the whole list (the rest
// of the pages read) against the bare join of every row, on the same
// connection. Checks that both give the same invoices in the same order, the
// amounts as the grid's model shows them, and that the first screen takes at
// most 3 times its bare query and the whole list 3 times the bare join.
// Usage: bench_liste_factures [invoices, default 100000] [runs, default 5]

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/bases.h"
#include "lists/fenetres/listes_fenetres.h"
#include "lists/liste_factures.h"
#include "commun.h"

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
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int total = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int tours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QTemporaryDir dossier;
  if (qEnvironmentVariableIsSet("BENCH_GARDER")) {
    dossier.setAutoRemove(false);
    std::printf("workspace kept: %s\n", qPrintable(dossier.path()));
  }
  const ParametresBases p = banc::BasesDans(dossier.path());
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, dossier.path());
  ctx.fichierinilocal = dossier.filePath(QStringLiteral("vlsoin.ini"));
  ctx.bases = BasesDonnees::ouvrir(p);
  BasesDonnees& b = *ctx.bases;
  b.enTransaction([&] {
    b.executer(QStringLiteral("INSERT INTO praticien (nomps, prenomps, noidentfac) VALUES ('MARTIN', 'Anne', '991000019')"));
    for (int l = 0; l < 200; ++l)
      b.executer(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ARL_NO_LOT) VALUES (?, ?)"), {1 + l % 4, l});
    const QString des = QStringLiteral(
        "INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_NOSECU, SDES_DATFSE, SDES_TYPE_FSE, "
        "SDES_TYPE_FACTURE, SDES_TYPE_FLUX, SDES_REGROUP_LOT, SDES_CODE_PRATICIEN, SDES_FSE_SIGNEE, SDES_TRANSMISE, "
        "SDES_TRANS_DEMANDEE, SDES_ARL, SDES_ACCEPTEE, SDES_ANNULEE, SDES_ATRAITERMAN, SDES_TRAITEMAN, SDES_NO_LOT, "
        "SDES_NO_EMETTEUR) VALUES (?, ?, ?, ?, ?, '1', 'S', '', 1, ?, ?, 0, 0, ?, 0, 0, 0, ?, '991000019')");
    const QString paiement = QStringLiteral(
        "INSERT INTO paiements (nofse, payeur, typetierspayant, montantdu, montantpaye, montanttotal) VALUES (?, ?, ?, ?, 0, ?)");
    for (int i = 0; i < total; ++i) {
      // A quarter unsigned, a quarter signed, the rest transmitted (some accepted).
      const int etat = i % 4;
      b.executerPreparee(des, {QStringLiteral("NOM%1").arg(i % 997), QStringLiteral("P%1").arg(i % 31),
                               QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')),
                               b.valeurDate(QDate(2026, 1, 1).addDays(i % 300)), QString(QLatin1Char("SGDEI"[i % 5])),
                               etat >= 1 ? -1 : 0, etat >= 2 ? -1 : 0, etat == 3 ? -1 : 0, etat >= 2 ? 1 + i % 200 : 0});
      const qint64 code = i + 1;
      b.executerPreparee(paiement, {code, QStringLiteral("CPAM"), QStringLiteral("CPAM"), 20.5, 30.0 + i % 7});
      b.executerPreparee(paiement, {code, QStringLiteral("COMP"), QStringLiteral("COMP"), 9.5, 30.0 + i % 7});
    }
  });
  struct Cas {
    const char* nom;
    bool toutes;
  };
  const Cas cas[] = {{"Toutes", true}, {"delivered defaults", false}};
  bool ok = true;
  std::printf("invoice list: %d invoices, 2 payment rows each, median of %d runs\n", total, tours);
  for (const Cas& c : cas) {
    EcrireTexte(ctx.fichierinilocal, "gestionfse", "Check1Def", c.toutes ? QStringLiteral("1") : QString());
    listes::FenetreFactures w(ctx, listes::GenreListe::Gestion);
    w.Timer1->stop();
    // The bare join: the same joins, conditions and order, only the columns the grid shows.
    const listes::RequeteFactures r =
        listes::ConstruireRequeteFactures(w.Filtres(), listes::GenreListe::Gestion, b.moteur());
    const qsizetype fin = r.sql.indexOf(QStringLiteral(" FROM stockage_DES"));
    if (fin < 0 || r.garde) Arreter(QStringLiteral("requête inattendue"));
    const QString nu =
        QStringLiteral(
            "SELECT stockage_DES.SDES_CODE, stockage_DES.SDES_NO_LOT, stockage_DES.SDES_CODE_PRATICIEN, "
            "stockage_DES.SDES_NOMPATIENT, stockage_DES.SDES_PRENOMPATIENT, stockage_DES.SDES_NOSECU, "
            "stockage_DES.SDES_TYPE_FLUX, stockage_DES.SDES_REGROUP_LOT, praticien.nomps, ENVOI_LOT.ENV_ARL_NO_LOT, "
            "stockage_DES.SDES_DATFSE, pt.montanttotal, pa.montantdu, pc.montantdu") +
        r.sql.mid(fin);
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
        l.push_back(std::move(n));
      }
      return l;
    };
    const QString pageNue = nu + QStringLiteral(" LIMIT %1").arg(listes::FenetreFactures::PremierePage);
    for (int t = 0; t < tours; ++t) {
      QElapsedTimer m;
      m.start();
      w.LoadFS();
      const double ecran = static_cast<double>(m.nsecsElapsed());
      premiere.push_back(ecran);
      if (w.modele().lignes().size() != static_cast<size_t>(std::min(total, listes::FenetreFactures::PremierePage)) &&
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
          montre(ligne, 7) != listes::MontantListe(nues[i].total) || montre(ligne, 8) != listes::MontantListe(nues[i].amo) ||
          montre(ligne, 9) != listes::MontantListe(nues[i].comp))
        Arreter(QStringLiteral("%1: ligne %2 différente").arg(QLatin1String(c.nom)).arg(i));
    }
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
      QSqlQuery plan = b.executer(QStringLiteral("EXPLAIN QUERY PLAN ") + pageNue, r.valeurs);
      while (plan.next()) std::printf("    plan: %s\n", qPrintable(plan.value(3).toString()));
      plan = b.executer(QStringLiteral("EXPLAIN QUERY PLAN SELECT stockage_DES.SDES_CODE FROM stockage_DES") +
                            r.where + QStringLiteral(" ORDER BY ") + r.ordre.join(QStringLiteral(", ")) +
                            QStringLiteral(" LIMIT 100"),
                        r.valeurs);
      while (plan.next()) std::printf("    plan: %s\n", qPrintable(plan.value(3).toString()));
      QElapsedTimer m;
      m.start();
      const auto l = listes::ChargerFactures(b, w.Filtres(), listes::GenreListe::Gestion);
      const double tq = m.nsecsElapsed() / 1e6;
      m.restart();
      QList<QStringList> cellules;
      for (const listes::LigneFacture& r : *l) cellules << listes::CellulesGestion(r);
      std::printf("    query %.1f ms, every cell formatted %.1f ms (the model formats the rows shown)\n", tq,
                  m.nsecsElapsed() / 1e6);
    }
    const double pp = Mediane(premiere), pn = Mediane(premiereNue), rp = pp / pn;
    std::printf("  %-20s première page %4d rows  %9.3f ms  bare %9.3f ms  %.2fx%s\n", c.nom,
                std::min(total, listes::FenetreFactures::PremierePage), pp / 1e6, pn / 1e6, rp,
                rp > 3 ? "  TOO SLOW" : "");
    const double mp = Mediane(programme), mn = Mediane(bare), rapport = mp / mn;
    std::printf("  %-20s whole list  %7lld rows  %9.2f ms  bare %9.2f ms  %.2fx%s\n", c.nom,
                static_cast<long long>(lignes.size()), mp / 1e6, mn / 1e6, rapport, rapport > 3 ? "  TOO SLOW" : "");
    if (rapport > 3 || rp > 3) ok = false;
  }
  return ok ? 0 : 1;
}
