// The removal of one invoice from a receipts file lb2035.lb of 100,000 lines
// (SupprimerFSELb2035: the fields read, the bounded match, the new file
// written beside, synced and renamed over), beside a bare line filter that
// copies the same file without the lines holding the piece as a text and
// gives it the same durability (synced, renamed). Rounds alternate the two.
// Checks that both leave the same bytes (every other invoice's line in its
// order) and that the removal takes at most 3 times the bare filter.
// Usage: bench_lb2035 [lines, default 100000] [rounds, default 5]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/suppression_lb2035.h"
#include "commun.h"
#include "objectifs.h"

using namespace velorand;

using velorand::banc::Arreter;

namespace {

void Ecrire(const QString& chemin, const QByteArray& octets) {
  QFile f(chemin);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
    Arreter(QStringLiteral("écriture de ") + chemin);
}

QByteArray Lire(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("lecture de ") + chemin);
  return f.readAll();
}

double Nu(const QString& chemin, const QByteArray& motif) {
  QElapsedTimer t;
  t.start();
  QFile source(chemin);
  if (!source.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("filtre : lecture"));
  const QString temporaire = chemin + QStringLiteral(".tmp");
  QFile cible(temporaire);
  if (!cible.open(QIODevice::WriteOnly | QIODevice::Truncate)) Arreter(QStringLiteral("filtre : écriture"));
  while (!source.atEnd()) {
    const QByteArray ligne = source.readLine();
    if (!ligne.contains(motif)) cible.write(ligne);
  }
  cible.flush();
  ::fsync(cible.handle());
  cible.close();
  if (std::rename(QFile::encodeName(temporaire).constData(), QFile::encodeName(chemin).constData()) != 0)
    Arreter(QStringLiteral("filtre : renommage"));
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int lignes = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 5;
  QTemporaryDir dossier;
  if (!dossier.isValid()) Arreter(QStringLiteral("dossier temporaire"));
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, dossier.path());
  QDir().mkpath(dossier.path() + QStringLiteral("/log"));
  QDir().mkpath(dossier.path() + QStringLiteral("/Lb2035/01"));
  ctx.fichierinilocal = dossier.path() + QStringLiteral("/vlsoin.ini");
  ctx.cartes.praticien.comptapraticien.chelien = QStringLiteral("C:\\Lb2035\\01\\Lb2035.mdb");
  const QString chemin = dossier.path() + QStringLiteral("/Lb2035/01/lb2035.lb");

  const qint64 cible = lignes / 2 + 1;
  QByteArray complet, attendu;
  for (qint64 n = 1; n <= lignes; ++n) {
    payments::lb2035::EcritureLb2035 e;
    e.date = QStringLiteral("05/03/09");
    e.journal = QStringLiteral("01");
    e.mode = QStringLiteral("0");
    e.montant = QStringLiteral("23.00");
    e.pourcentage = QStringLiteral("100");
    e.libelle = QStringLiteral("PATIENT %1 PRENOM").arg(n);
    e.piece = payments::lb2035::PieceFSE(n);
    e.rubrique = QStringLiteral("C");
    e.compte = QStringLiteral("7000");
    e.detaille = QStringLiteral("F");
    e.devise = QStringLiteral("2");
    const QByteArray l =
        payments::lb2035::LigneLb2035(e, payments::lb2035::GenreLigne::LigneUnique).toLatin1() + "\r\n";
    complet += l;
    if (n != cible) attendu += l;
  }
  const QByteArray motif = "\"" + payments::lb2035::PieceFSE(cible).toLatin1() + "\"";

  std::vector<double> programme, nu;
  for (int t = 0; t < tours; ++t) {
    Ecrire(chemin, complet);
    QElapsedTimer chrono;
    chrono.start();
    payments::lb2035::SupprimerFSELb2035(ctx, cible);
    programme.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
    if (Lire(chemin) != attendu) Arreter(QStringLiteral("la suppression ne laisse pas les lignes attendues"));
    Ecrire(chemin, complet);
    nu.push_back(Nu(chemin, motif));
    if (Lire(chemin) != attendu) Arreter(QStringLiteral("le filtre ne laisse pas les lignes attendues"));
  }
  std::sort(programme.begin(), programme.end());
  std::sort(nu.begin(), nu.end());
  const double p = programme[programme.size() / 2], b = nu[nu.size() / 2];
  std::printf("lignes %d, tours %d\nsuppression (médiane) %.2f ms\nfiltre nu (médiane)   %.2f ms\nrapport %.2f (but <= 3)\n",
              lignes, tours, p, b, p / b);
  banc::Objectifs objectifs("bench_lb2035");
  objectifs.auPlus("rapport suppression / filtre nu", p / b, 3);
  return objectifs.fin();
}
