// The file export of a list grid, in one run, in a temporary folder:
//   program: ImprimerGrille in file mode (heading, cut and padded cells,
//            Windows-1252 bytes, CR LF) over a 12-column grid;
//   bare:    the same lines made by plain code from the same grid (the title
//            line, then each row's cells cut or padded to their header's
//            width, each character a byte where Windows-1252 is Latin-1),
//            into one buffer written through QSaveFile.
// Rounds alternate the two. Checks that both files hold the same bytes and
// that the program takes at most 3 times the bare side.
// Usage: bench_impression [rows, default 100000] [rounds, default 5]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/texte_ansi.h"
#include "printing/grille.h"
#include "objectifs.h"

using namespace velorand::printing;

namespace {

[[noreturn]] void Arreter(const char* message) {
  std::fprintf(stderr, "bench_impression: %s\n", message);
  std::exit(1);
}

// This thread's processor time, ms: on a loaded machine the wall time waits for a processor too.
double TempsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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

// `texte` on exactly `n` bytes at `p`: cut (keeping its start, or its end
// when right-aligned) or padded with blanks (after it, or before it), then a
// blank. A character outside Latin-1's share of Windows-1252 takes the
// conversion of the whole cell.
char* Cellule(char* p, const QString& texte, qsizetype n, bool aDroite) {
  const qsizetype t = texte.size(), pris = std::min(t, n);
  const char16_t* c = reinterpret_cast<const char16_t*>(texte.constData()) + (aDroite ? t - pris : 0);
  if (aDroite)
    for (qsizetype i = pris; i < n; ++i) *p++ = ' ';
  for (qsizetype i = 0; i < pris; ++i) {
    if (c[i] >= 0x80 && (c[i] < 0xA0 || c[i] > 0xFF)) {
      const QByteArray a = velorand::versAnsi(QString(reinterpret_cast<const QChar*>(c), pris));
      std::copy(a.cbegin(), a.cend(), p - i);
      p += a.size() - i;
      break;
    }
    *p++ = static_cast<char>(c[i]);
  }
  if (!aDroite)
    for (qsizetype i = pris; i < n; ++i) *p++ = ' ';
  *p++ = ' ';
  return p;
}

// The bare export: every line into one buffer, then written.
void ExportNu(const QString& chemin, const GrilleImpression& g, const QString& titre) {
  std::vector<qsizetype> largeurs;
  qsizetype ligne = 2;
  for (const QString& e : g.entetes) {
    largeurs.push_back(e.size());
    ligne += e.size() + 1;
  }
  const qsizetype colonnes = g.entetes.size();
  QByteArray sortie;
  sortie.resize(120 + ligne * (g.lignes.size() + 1));
  char* p = sortie.data();
  const char debut[] = "20/04/2026        ";
  p = std::copy(debut, debut + 18, p);
  p = Cellule(p, titre, 70, false) - 1;
  const char page[] = "     Page : 1\r\n";
  p = std::copy(page, page + 15, p);
  const QString vide;
  for (qsizetype r = -1; r < g.lignes.size(); ++r) {
    const QStringList& cellules = r < 0 ? g.entetes : g.lignes[r];
    for (qsizetype j = 0; j < colonnes; ++j) {
      if (largeurs[j] <= 0) continue;
      const QString& t = j < cellules.size() ? cellules[j] : vide;
      // Right-aligned: a right column's text, never the first column's.
      p = Cellule(p, t, largeurs[j], j > 0 && !t.isEmpty() && j < static_cast<qsizetype>(g.adroite.size()) && g.adroite[j]);
    }
    *p++ = '\r';
    *p++ = '\n';
  }
  sortie.truncate(p - sortie.constData());
  QSaveFile s(chemin);
  if (!s.open(QIODevice::WriteOnly) || s.write(sortie) != sortie.size() || !s.commit()) Arreter("bare write failed");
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
  const QString titre = QStringLiteral("Statistiques d'actes");
  std::vector<double> programme, brut, processeur, processeurNu;
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer chrono;
    double debut = TempsProcesseur();
    chrono.start();
    TravailImpression job(ModeImpression::Fichier, ini);
    job.FichierSortie = export_;
    if (!ImprimerGrille(job, g, titre, QDate(2026, 4, 20))) Arreter("export refused");
    programme.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
    processeur.push_back(TempsProcesseur() - debut);
    debut = TempsProcesseur();
    chrono.restart();
    ExportNu(nu, g, titre);
    brut.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
    processeurNu.push_back(TempsProcesseur() - debut);
  }
  QFile a(export_), b(nu);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) Arreter("export unreadable");
  const QByteArray octets = a.readAll();
  if (octets != b.readAll()) Arreter("files differ");
  if (octets.count("\r\n") != lignes + 2) Arreter("wrong line count");
  const double p = Mediane(programme), n = Mediane(brut), pp = Mediane(processeur), pn = Mediane(processeurNu);
  std::printf("rows %d, %lld bytes: program %.1f ms (processor %.1f), bare %.1f ms (processor %.1f) (medians), "
              "ratio %.2f (processor %.2f) (goal 3)\n",
              lignes, static_cast<long long>(octets.size()), p, pp, n, pn, p / n, pp / pn);
  velorand::banc::Objectifs objectifs("bench_impression");
  objectifs.auPlus("ratio program / bare", p / n, 3);
  return objectifs.fin();
}
