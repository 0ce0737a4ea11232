// One keystroke's search of the correspondents directory on SQLite, on
// files in a temporary folder, over 20,000 correspondents: the post-code
// prefix, then a name prefix added, each as the window runs it
// (RechercherAnnuaire: the query and the grid model's filling) against the
// bare query reading the same rows on the same connection through a range of
// the ("code postal", nom) index ("code postal" >= '75' and < '76'), the
// name prefix filtered. Checks that both give the same rows and that the
// search takes at most 3 times the bare query.
// Usage: bench_annuaire [correspondents, default 20000] [runs, default 9]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "records/annuairecsv.h"
#include "commun.h"
#include "objectifs.h"

using namespace velorand;
using namespace velorand::data;

using velorand::banc::Arreter;
using velorand::banc::Mediane;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int total = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  const int tours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  QTemporaryDir dossier;
  const ParametresBases p = banc::BasesDans(dossier.path());
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, dossier.path());
  ctx.bases = BasesDonnees::ouvrir(p);
  BasesDonnees& b = *ctx.bases;
  b.executer(QStringLiteral("delete from annuaireCSV"));
  b.enTransaction([&] {
    for (int i = 0; i < total; ++i)
      b.executerPreparee(
          QStringLiteral("insert into annuaireCSV (civilite, nom, prenom, \"code postal\", commune, email) values "
                         "('M.', ?, ?, ?, 'VILLE', 'x@example.org')"),
          {QStringLiteral("NOM%1").arg(i % 997, 3, 10, QLatin1Char('0')), QStringLiteral("P%1").arg(i),
           QStringLiteral("%1").arg(10000 + (i * 7919) % 85000, 5, 10, QLatin1Char('0'))});
  });
  struct Cas {
    const char* nom;
    QString cp, nomTape;
    QVariantList valeurs;
  };
  const QString nu = QStringLiteral(
      "select civilite, nom, prenom, \"code postal\", commune, fonction, service, caisse, telephone, email, fax "
      "from annuaireCSV where %1 order by \"code postal\", nom, prenom");
  const Cas cas[] = {
      {"post-code prefix", QStringLiteral("75"), QString(), {QStringLiteral("75"), QStringLiteral("76")}},
      {"and name prefix", QStringLiteral("75"), QStringLiteral("NOM1"),
       {QStringLiteral("75"), QStringLiteral("76"), QStringLiteral("NOM1%")}},
  };
  banc::Objectifs objectifs("bench_annuaire");
  std::printf("directory: %d correspondents, median of %d runs\n", total, tours);
  for (const Cas& c : cas) {
    const QString plage = QStringLiteral("\"code postal\" >= ? and \"code postal\" < ?");
    const QString sql = nu.arg(c.nomTape.isEmpty() ? plage : plage + QStringLiteral(" and nom like ?"));
    std::vector<double> programme, bare;
    records::GrilleAnnuaire grille;
    QStringList lignesNues;
    for (int t = 0; t < tours; ++t) {
      QElapsedTimer m;
      m.start();
      records::RechercherAnnuaire(ctx, c.cp, c.nomTape, grille);
      programme.push_back(static_cast<double>(m.nsecsElapsed()));
      m.restart();
      QSqlQuery q = b.executer(sql, c.valeurs);
      QStringList l;
      while (q.next()) l << q.value(1).toString() + u'|' + q.value(2).toString() + u'|' + q.value(3).toString();
      bare.push_back(static_cast<double>(m.nsecsElapsed()));
      lignesNues = l;
    }
    QStringList lignes;
    for (int i = 0; i < grille.rowCount(); ++i)
      lignes << grille.ligne(i)[1] + u'|' + grille.ligne(i)[2] + u'|' + grille.ligne(i)[3];
    if (lignes != lignesNues || lignes.isEmpty()) Arreter(QStringLiteral("%1: lignes différentes").arg(QLatin1String(c.nom)));
    const double mp = Mediane(programme), mn = Mediane(bare), rapport = mp / mn;
    std::printf("  %-18s %6lld rows  %8.2f ms  bare %8.2f ms  %.2fx%s\n", c.nom,
                static_cast<long long>(lignes.size()), mp / 1e6, mn / 1e6, rapport, rapport > 3 ? "  TOO SLOW" : "");
    objectifs.auPlus(std::string(c.nom) + " ratio", rapport, 3);
  }
  return objectifs.fin();
}
