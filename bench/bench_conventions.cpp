// The convention searches at a beneficiary choice on SQLite, on files in a
// temporary folder, over a synthetic mutuelles4 of 30,000 rows (40
// specialities, 600 signatories) and a mutregroup of 5,000: the AMC search
// by an AMC number and the "RO" search by a known AMC number, each with a
// scripted choice (OK on the first row), against the bare indexed queries
// the search issues, on the same connection. Checks that both find the same
// rows and that each search takes at most 3 times its bare queries.
// Usage: bench_conventions [runs, default 9]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "rules/complementaires/choix_convention.h"
#include "rules/complementaires/contrats.h"
#include "rules/complementaires/recherche_conventions.h"
#include "commun.h"
#include "objectifs.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::rules::complementaires;

using velorand::banc::Arreter;
using velorand::banc::Mediane;

namespace {

// Pads the index with zeros to four digits, so Sig(17) gives "SIG0017". Both tables build their
// signatory identifiers through it, which is what lets a mutregroup row point at mutuelles4 rows.
QString Sig(int i) { return QStringLiteral("SIG%1").arg(i, 4, 10, QLatin1Char('0')); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // atoi gives 0 for text that is no number, and the max turns that or a negative count into 1, so
  // the medians always have at least one timing.
  const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  // Declared before the context so that it is destroyed after it: the folder is removed only once
  // ctx, which holds the databases opened inside it, is gone.
  QTemporaryDir dossier;
  const ParametresBases p = banc::BasesDans(dossier.path());
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, dossier.path());
  ctx.fichierinilocal = dossier.filePath(QStringLiteral("vlsoin.ini"));
  ctx.bases = BasesDonnees::ouvrir(p);
  BasesDonnees& b = *ctx.bases;
  banc::SituationGeneraliste(ctx);
  // Both tables are emptied first so that the rows found below can come only from the two loops.
  b.executer(QStringLiteral("delete from mutuelles4"));
  b.executer(QStringLiteral("delete from mutregroup"));
  // One transaction for all 35,000 inserts; otherwise SQLite would commit each row separately and
  // the filling would take far longer.
  b.enTransaction([&] {
    // The speciality changes every 600 rows and wraps after 40, so speciality 1 covers rows 0 to
    // 599 and 24000 to 24599, and each signatory appears twice in it. QString() is a null string,
    // which leaves criteresecondaire NULL on every seventh row.
    for (int i = 0; i < 30000; ++i)
      b.executerPreparee(
          QStringLiteral("insert into mutuelles4 (specialite, identsignataire, numcontrat, typeconvention, "
                         "conventiongroupee, criteresecondaire, typeaccord) values (?, ?, ?, ?, ?, ?, 'T')"),
          {1 + (i / 600) % 40, Sig(i % 600), QStringLiteral("%1").arg(10000000 + i % 3000), i % 3 ? QStringLiteral("SP")
                                                                                        : QStringLiteral("RO"),
           i % 2 ? QStringLiteral("1") : QStringLiteral("0"), i % 7 ? QStringLiteral("01???????") : QString()});
    for (int i = 0; i < 5000; ++i)
      b.executerPreparee(QStringLiteral("insert into mutregroup (AMC, critsec, orgsignataire, typconv) values (?, ?, "
                                        "?, ?)"),
                         {QStringLiteral("AMC%1").arg(i % 2500), i < 2500 ? QStringLiteral("") : QStringLiteral("01751????"),
                          Sig((i * 7) % 600), i < 2500 ? QStringLiteral("SP") : QStringLiteral("RO")});
  });
  // Accepts the choice at once from inside the search, so the timings include no wait for a user.
  ctx.services.regles.fenetreChoixConvention = [](ChoixConvention& c) { c.ok(); };

  // Both functions return the numero of the row they settle on, with 0 for none, so the two
  // results can be compared directly.
  struct Cas {
    const char* nom;
    std::function<qint32()> recherche;
    std::function<qint32()> nue;
  };
  const QString amc = QStringLiteral("AMC17");
  const Cas cas[] = {
      {"AMC search",
       [&] {
         QString sortie;
         qint32 n = 0;
         RechercherConventionsAMC(ctx, amc, SpecialiteCourante(ctx.cartes.cps), sortie, n);
         return n;
       },
       [&] {
         QSqlQuery r = b.executer(QStringLiteral("select orgsignataire, typconv from mutregroup where AMC = ? order by "
                                                 "critsec, AMC, orgsignataire"),
                                  {amc});
         // Adds one signatory and type pair per regrouping row, then the AMC number itself as a
         // signatory. For AMC17 the pairs are SIG0119 with "SP" and SIG0219 with "RO". The values
         // must be appended in the order of the question marks, since they are bound by position.
         QString sql = QStringLiteral("select * from mutuelles4 where specialite = ? and (");
         QVariantList v{1};
         while (r.next()) {
           sql += QStringLiteral("(identsignataire = ? and typeconvention = ?) or ");
           v << r.value(0) << r.value(1);
         }
         sql += QStringLiteral("identsignataire = ?) order by numero");
         v << amc;
         QSqlQuery q = b.executer(sql, v);
         qint32 premier = 0;
         // Keeps the first numero but reads on to the last row, so the bare time covers fetching
         // the whole result.
         while (q.next())
           if (!premier) premier = q.value(QStringLiteral("numero")).toInt();
         return premier;
       }},
      {"RO search",
       [&] {
         // Regime and caisse join to "01751", the start of the seeded "RO" criterion; the bare
         // queries below write the same regime as '01%'. Changing one side alone would make the
         // two searches look for different rows.
         EntreeRecherche e;
         e.contrat = QStringLiteral("10000017");
         e.regime = QStringLiteral("01");
         e.caisse = QStringLiteral("751");
         e.centre = QStringLiteral("0031");
         e.routage = QStringLiteral("RO");
         e.specialite = SpecialiteCourante(ctx.cartes.cps);
         QString noamc = QStringLiteral("AMC17");
         qint32 n = 0;
         int origine = 0;
         RechercherConventionsRO(ctx, e, noamc, n, origine);
         return n;
       },
       [&] {
         QSqlQuery r = b.executer(QStringLiteral("select critsec, orgsignataire from mutregroup where (critsec like "
                                                 "'01%' or critsec is null or critsec = '') and typconv = 'RO' and "
                                                 "AMC = ? order by critsec, AMC, orgsignataire"),
                                  {QStringLiteral("AMC17")});
         // Collects one question mark per signatory for the "in" list. AMC17 has a single "RO"
         // row, so the list holds SIG0219 alone, bound between the speciality and the AMC number.
         QStringList corps;
         QVariantList v{1};
         while (r.next()) {
           corps << QStringLiteral("?");
           v << r.value(1);
         }
         v << QStringLiteral("AMC17");
         QSqlQuery q = b.executer(
             QStringLiteral("select * from mutuelles4 where specialite = ? and (presta is null or presta = '') and "
                            "(typepresta is null or typepresta = 'M') and (typeconvention is null or typeconvention "
                            "= '' or typeconvention = 'RO') and (criteresecondaire is null or criteresecondaire = '' "
                            "or criteresecondaire like '01%') and (conventiongroupee is null or (conventiongroupee = "
                            "'1' and identsignataire in (%1)) or (conventiongroupee = '0' and numcontrat = ?)) order "
                            "by identsignataire, numero")
                 .arg(corps.join(u',')),
             v);
         qint32 premier = 0;
         while (q.next())
           if (!premier && q.value(QStringLiteral("criteresecondaire")).toString().isEmpty() == false)
             premier = q.value(QStringLiteral("numero")).toInt();
         return premier;
       }},
  };
  banc::Objectifs objectifs("bench_conventions");
  std::printf("conventions: 30000 rows, regroupements: 5000, median of %d runs\n", tours);
  for (const Cas& c : cas) {
    std::vector<double> programme, nue;
    qint32 trouve = 0, attendu = 0;
    // The two sides alternate within each turn, so a slow spell of the machine weighs on both, and
    // the median keeps a cold first turn from deciding the ratio.
    for (int t = 0; t < tours; ++t) {
      QElapsedTimer m;
      m.start();
      trouve = c.recherche();
      programme.push_back(static_cast<double>(m.nsecsElapsed()));
      m.restart();
      attendu = c.nue();
      nue.push_back(static_cast<double>(m.nsecsElapsed()));
    }
    // A 0 is refused even when both sides agree on it, because two empty searches would otherwise
    // pass as a match and their times would mean nothing.
    if (trouve == 0 || trouve != attendu)
      Arreter(QStringLiteral("%1: %2 au lieu de %3").arg(QLatin1String(c.nom)).arg(trouve).arg(attendu));
    const double mp = Mediane(programme), mn = Mediane(nue), rapport = mp / mn;
    // Times are in nanoseconds, hence the division by 1e6. The mark is only printed; the limit of
    // 3 is repeated in the call below, whose object gives the exit code, so the two must change
    // together.
    std::printf("  %-12s  %8.2f ms  bare %8.2f ms  %.2fx%s\n", c.nom, mp / 1e6, mn / 1e6, rapport,
                rapport > 3 ? "  TOO SLOW" : "");
    objectifs.auPlus(std::string(c.nom) + " ratio", rapport, 3);
  }
  return objectifs.fin();
}
