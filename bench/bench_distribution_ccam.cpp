// Listing a CCAM distribution file, in one run, in a temporary workspace
// whose orvosv32.ini points repdll at the stand-ins and whose sesam.ini
// names a generated reference:
//   listing: DET_AfficherTotauxListe over a generated file of fictitious acts
//            (an act record, three dated records, two or three price records
//            each), every act asked to the reference (CCAM-1 today);
//   bare:    the same file read line by line, and for each act record the
//            same CCAM-1 question made directly through the library (zone,
//            group, operation, one output group), nothing else.
// The reference holds the same acts, every other one ended in 2019: those
// are listed. Checks after each round: the acts listed (count, first code,
// a price), the bare count of acts the reference does not know. Rounds
// alternate the two. Goal: the listing within 1.5x the bare reading.
// Usage: bench_distribution_ccam [acts, default 9000] [rounds, default 3]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "acts/distribution_ccam.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/liaison_orvosv32.h"
#include "commun.h"
#include "objectifs.h"
#include "velorand_testing.h"

using namespace velorand;
using velorand::banc::Arreter;

namespace {

std::string Code(int i) { return banc::CodeCCAM(i); }

std::string Enregistrement(const char* genre, std::initializer_list<std::pair<int, std::string>> champs) {
  return banc::EnregistrementCCAM(genre, champs, 90);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int nombre = argc > 1 ? std::atoi(argv[1]) : 9000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 3;
  if (nombre < 2 || nombre > 26 * 26 * 1000 || tours < 1) Arreter(QStringLiteral("usage : bench_distribution_ccam [actes] [tours]"));
  velorand::testing::TempWorkspace espace;
  const std::string referentiel = banc::EspaceReferentiel(espace.root());

  std::string ref = "version|BENCH|57.00|202501010000|1|Banc d'essai|5.50\nchapitre|1|0|Chapitre|\n";
  std::string fichier = "Fichier de distribution CCAM généré\r\n";
  int enregistrements = 0;
  for (int i = 0; i < nombre; ++i) {
    const std::string code = Code(i);
    const bool fini = i % 2 == 1;
    ref += banc::ActeReferentiel(code, fini ? "20191231" : "");
    fichier += Enregistrement("1010101", {{8, code}, {21, "Acte fictif numéro " + std::to_string(i)}});
    fichier += Enregistrement("2100101", {{8, "20050101"}, {64, "ADE"}});
    fichier += Enregistrement("2100101", {{8, "20100101"}, {64, "ADI"}});
    fichier += Enregistrement("2100101", {{8, "20300101"}, {64, "ADC"}});
    fichier += Enregistrement("3100101", {{44, "0012"}, {48, "34"}});
    fichier += Enregistrement("3100101", {{44, "0056"}, {48, "78"}});
    enregistrements += 6;
    if (i % 3 == 0) {
      fichier += Enregistrement("3100101", {{44, "0099"}, {48, "00"}});
      ++enregistrements;
    }
  }
  velorand::testing::writeFile(referentiel, ref);
  const QString chemin = QString::fromStdString(espace.path("cam0570.txt"));
  velorand::testing::writeFile(chemin.toStdString(), fichier);

  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
  BibliothequeSV& sv = ctx.orvosv32;
  banc::RelancerSRT(sv);
  const int attendus = nombre / 2;
  const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

  double programme = 0, nu = 0;
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer chrono;
    chrono.start();
    QList<acts::ActeDistribution> liste;
    if (!acts::DET_AfficherTotauxListe(ctx, chemin, QString(), QString(), liste))
      Arreter(QStringLiteral("lecture refusée"));
    programme += static_cast<double>(chrono.nsecsElapsed());
    if (liste.size() != attendus || liste.first().code != QString::fromStdString(Code(1)) ||
        liste.first().prix != QStringLiteral("12,34") || liste.first().regroupement != QStringLiteral("ADE"))
      Arreter(QStringLiteral("liste incomplète : %1 actes").arg(liste.size()));

    chrono.restart();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("ouverture"));
    std::vector<char> tampon(10001);
    int inconnus = 0;
    while (!f.atEnd()) {
      const QByteArray ligne = f.readLine();
      if (ligne.startsWith("1010101") && !banc::ActeConnu(sv, ligne, aujourdhui, tampon)) ++inconnus;
    }
    nu += static_cast<double>(chrono.nsecsElapsed());
    if (inconnus != attendus) Arreter(QStringLiteral("lecture nue : %1 actes inconnus").arg(inconnus));
  }
  const double rapport = programme / nu;
  std::printf("%d actes, %d enregistrements, %d tours\n", nombre, enregistrements, tours);
  std::printf("liste : %.1f ms par tour, lecture nue : %.1f ms par tour, rapport %.2f (objectif 1.5)\n",
              programme / tours / 1e6, nu / tours / 1e6, rapport);
  velorand::banc::Objectifs objectifs("bench_distribution_ccam");
  objectifs.auPlus("rapport liste / lecture nue", rapport, 1.5);
  return objectifs.fin();
}
