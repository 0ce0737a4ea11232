// The recipient-body import on SQLite, on files in a temporary folder: a
// long-layout GIE CSV of 20,000 lines read, checked and stored
// (ImporterOrgadest) against the bare work on the same file: its bytes read
// and decoded, each line cut at its semicolons, the numbers read, each row
// inserted by one prepared statement in one transaction on the same
// connection. Checks that both leave the same rows and that the import
// takes at most 3 times the bare side.
// Usage: bench_imports [lines, default 20000] [runs, default 5]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/texte_ansi.h"
#include "data/bases.h"
#include "shell/imports/imports_gie.h"
#include "objectifs.h"

using namespace velorand;
using namespace velorand::data;

namespace {

// Ends the process with status 1 and does not return, so the code after a failed check can rely on
// what was checked.
[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_imports: %s\n", qPrintable(message));
  std::exit(1);
}

// Takes a copy, so the caller's order is kept. With an even count it returns the upper of the two
// middle values: the third smallest of 4. The vector must not be empty, which the minimum of one
// run ensures.
double Mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Sums the table up in one string for comparing the two sides. With 20,000 lines numbered from 0,
// the sum of caisse is 199,990,000; a lost or doubled row changes the count.
QString contenu(BasesDonnees& b) {
  QSqlQuery q = b.executer(QStringLiteral("SELECT count(*), SUM(caisse), MAX(libelleregime), MAX(fax) FROM orgadest"));
  q.next();
  return q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString() + u'|' + q.value(3).toString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A smaller number, or text that atoi reads as 0, is raised to 101 lines.
  const int total = argc > 1 ? std::max(101, std::atoi(argv[1])) : 20000;
  const int tours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // Declared before the databases, so it is destroyed, and the folder removed, after they are
  // closed.
  QTemporaryDir dossier;
  ParametresBases p;
  p.chemins.facturation = dossier.filePath(QStringLiteral("sesam32.mdb"));
  p.chemins.patient = dossier.filePath(QStringLiteral("orvomed.mdb"));
  std::unique_ptr<BasesDonnees> bases = BasesDonnees::ouvrir(p);
  BasesDonnees& b = *bases;

  QStringList lignes{QStringLiteral("\"code régime\";\"caisse\";\"centre\";\"libellé\";\"régime\";\"dest\"")};
  for (int i = 0; i < total; ++i) {
    const QString centre = QString::number(i % 10);
    const QString libelle = QStringLiteral("CAISSE PRIMAIRE %1").arg(i);
    // Gives 14 fields. For i = 57: caisse 57, centre 7, "CAISSE PRIMAIRE 57", then 107 (100 + 57 %
    // 50) and 227 (200 + 57 % 30).
    lignes << QStringLiteral("1;%1;%2;%3;REGIME GÉNÉRAL;%4;%5;1 rue de la Paix;BP 12;VILLE;75001;CEDEX 1;0102030405;0607080910")
                  .arg(i)
                  .arg(centre, libelle)
                  .arg(100 + i % 50)
                  .arg(200 + i % 30);
  }
  const QString fichier = dossier.filePath(QStringLiteral("orgadest.csv"));
  {
    // The inner block closes the file, and so flushes it, before the import reads it.
    QFile f(fichier);
    if (!f.open(QIODevice::WriteOnly) || f.write(versAnsi(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0)
      Arreter(QStringLiteral("écriture du fichier impossible"));
  }

  std::vector<double> import, bare;
  QString apresImport, apresNu;
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer m;
    m.start();
    // A refused line stops the bench, since both sides must store every line. The return is not
    // reached; it gives the lambda its bool result.
    const auto r = shell::imports::ImporterOrgadest(b, fichier, [](const QString& l) {
      Arreter(QStringLiteral("ligne refusée : ") + l);
      return false;
    });
    import.push_back(static_cast<double>(m.nsecsElapsed()));
    if (!r.recharge) Arreter(QStringLiteral("table non rechargée"));
    apresImport = contenu(b);

    // From here the clock covers reading, decoding, emptying the table and inserting.
    m.restart();
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("lecture du fichier impossible"));
    const QStringList lues = depuisAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    b.enTransaction([&] {
      // Removes the rows the import has just stored; otherwise the summary would count both sets.
      b.executer(QStringLiteral("DELETE FROM orgadest"));
      // Starts at 1 to pass over the header line.
      for (qsizetype l = 1; l < lues.size(); ++l) {
        const QStringList c = lues[l].split(u';');
        if (c.size() != 14) Arreter(QStringLiteral("ligne mal découpée : ") + lues[l]);
        // The columns do not follow the file's order: libelleregime is field 4 but is bound after
        // fields 5 and 6. centre stays text while the other codes are read as numbers.
        b.executerPreparee(QStringLiteral("INSERT INTO orgadest (regime, caisse, centre, libelle, destinataire, centreinfo, "
                                          "libelleregime, adresse1, adresse2, ville, codpost, cedex, telephone, fax) "
                                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                           {c[0].toInt(), c[1].toInt(), c[2], c[3], c[5].toInt(), c[6].toInt(), c[4], c[7], c[8], c[9],
                            c[10], c[11], c[12], c[13]});
      }
    });
    bare.push_back(static_cast<double>(m.nsecsElapsed()));
    apresNu = contenu(b);
  }
  // Compares the summaries of the last run, as each run overwrites them.
  if (apresImport != apresNu) Arreter(QStringLiteral("tables différentes : %1 / %2").arg(apresImport, apresNu));
  const double mi = Mediane(import), mn = Mediane(bare), rapport = mi / mn;
  // The mark appears only above 3, so a ratio of exactly 3 passes without it; the exit status
  // comes from objectifs.fin().
  std::printf("orgadest import: %d lines, median of %d runs: %.2f ms, bare insert %.2f ms, %.2fx%s\n", total, tours,
              mi / 1e6, mn / 1e6, rapport, rapport > 3 ? "  TOO SLOW" : "");
  velorand::banc::Objectifs objectifs("bench_imports");
  objectifs.auPlus("orgadest import ratio", rapport, 3);
  return objectifs.fin();
}
