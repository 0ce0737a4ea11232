// The file export of a list grid, in one run, in a temporary folder:
//   program:  ImprimerGrille in file mode (heading, cut and padded cells,
//             Windows-1252 bytes, CR LF) over a 12-column grid;
//   bare write: the same bytes written through QSaveFile.
// Rounds alternate the two. Checks that both files hold the same bytes and
// that the program takes at most 3 times the bare write.
// Usage: bench_impression [rows, default 100000] [rounds, default 5]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "printing/grille.h"

using namespace velorand::printing;

namespace {

[[noreturn]] void Arreter(const char* message) {
  std::fprintf(stderr, "bench_impression: %s\n", message);
  std::exit(1);
}

GrilleImpression Grille(int lignes) {
  GrilleImpression g;
  for (int c = 0; c < 12; ++c) {
    g.entetes << QStringLiteral("Colonne %1").arg(c);
    g.largeurs << 1200;
    g.adroite.push_back(c % 3 == 2);
  }
  g.lignes.reserve(lignes);
  for (int r = 0; r < lignes; ++r) {
    QStringList l;
    for (int c = 0; c < 12; ++c) l << (c % 3 == 2 ? QString::number(r * 7 + c) + QStringLiteral(",50") : QStringLiteral("Élément %1-%2").arg(r).arg(c));
    g.lignes << l;
  }
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int lignes = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 5;
  QTemporaryDir dossier;
  if (!dossier.isValid()) Arreter("no temporary folder");
  const QString ini = dossier.filePath(QStringLiteral("vlsoin.ini"));
  const QString export_ = dossier.filePath(QStringLiteral("export.txt"));
  const QString nu = dossier.filePath(QStringLiteral("nu.txt"));
  const GrilleImpression g = Grille(lignes);
  std::vector<double> programme, brut;
  QByteArray octets;
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer chrono;
    chrono.start();
    TravailImpression job(ModeImpression::Fichier, ini);
    job.FichierSortie = export_;
    if (!ImprimerGrille(job, g, QStringLiteral("Statistiques d'actes"), QDate(2026, 4, 20))) Arreter("export refused");
    programme.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
    if (octets.isEmpty()) {
      QFile f(export_);
      if (!f.open(QIODevice::ReadOnly)) Arreter("export unreadable");
      octets = f.readAll();
    }
    chrono.restart();
    QSaveFile s(nu);
    if (!s.open(QIODevice::WriteOnly) || s.write(octets) != octets.size() || !s.commit()) Arreter("bare write failed");
    brut.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
  }
  QFile a(export_), b(nu);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll()) Arreter("files differ");
  if (octets.count("\r\n") != lignes + 2) Arreter("wrong line count");
  std::sort(programme.begin(), programme.end());
  std::sort(brut.begin(), brut.end());
  const double p = programme[programme.size() / 2], n = brut[brut.size() / 2];
  std::printf("rows %d, %lld bytes: program %.1f ms, bare write %.1f ms (medians), ratio %.2f\n", lignes,
              static_cast<long long>(octets.size()), p, n, p / n);
  if (p > 3 * n) Arreter("the program takes more than 3 times the bare write");
  return 0;
}
