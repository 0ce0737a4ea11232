// The search of the window "Actes CCAM" (CCAMhorscab) over a CCAM
// distribution file, in one run, in a temporary workspace whose orvosv32.ini
// points repdll at the stand-ins and whose sesam.ini names a generated
// reference:
//   search: the window's controller opened on the file, "Rechercher" with
//           empty criteria, its slices run from the event loop until the end
//           (rows kept, the progress label), every act asked to the
//           reference (CCAM-1 today);
//   bare:   the same file read line by line, the code, label, date,
//           regroupement and price fields cut from their records, and for
//           each act record the same CCAM-1 question made directly through
//           the library (zone, group, operation, one output group).
// The file holds about 18.75 records an act (act, dated, price and other
// records); the reference holds the same acts, every other one ended in
// 2019: those are listed. Checks after each round: the rows listed (count,
// first code, its price and regroupement), the last progress text, the bare
// count of acts the reference does not know. Rounds alternate the two.
// Goal: the search within 2x the bare reading.
// Usage: bench_import_ccam [acts, default 8000] [rounds, default 2]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "acts/fenetres/creation_import_ccam.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/liaison_orvosv32.h"
#include "data/bases.h"
#include "commun.h"
#include "objectifs.h"
#include "velorand_testing.h"

using namespace velorand;
using velorand::banc::Arreter;

namespace {

std::string Code(int i) { return banc::CodeCCAM(i, "HC"); }

std::string Enregistrement(const char* genre, std::initializer_list<std::pair<int, std::string>> champs) {
  return banc::EnregistrementCCAM(genre, champs, 100);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int nombre = argc > 1 ? std::atoi(argv[1]) : 8000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 2;
  if (nombre < 2 || nombre > 26 * 26 * 1000 || tours < 1) Arreter(QStringLiteral("usage : bench_import_ccam [actes] [tours]"));
  velorand::testing::TempWorkspace espace;
  const std::string referentiel = banc::EspaceReferentiel(espace.root());
  velorand::testing::writeFile(espace.path("etc/vlsoin.ini"), "[general]\n");

  std::string ref = "version|BENCH|57.00|202501010000|1|Banc d'essai|5.50\nchapitre|1|0|Chapitre|\n";
  std::string fichier = "Fichier de distribution CCAM généré\r\n";
  int enregistrements = 1;
  for (int i = 0; i < nombre; ++i) {
    const std::string code = Code(i);
    ref += banc::ActeReferentiel(code, i % 2 == 1 ? "20191231" : "");
    fichier += Enregistrement("1010101", {{8, code}, {21, "Acte fictif numéro " + std::to_string(i)}});
    for (const char* d : {"20050101", "20080101", "20100101", "20150101", "20300101", "20310101"})
      fichier += Enregistrement("2100101", {{8, d}, {64, std::string(d) < "20060101" ? "ADE" : "ADI"}});
    for (const char* e : {"0012", "0013", "0014", "0015", "0016"}) fichier += Enregistrement("3100101", {{44, e}, {48, "34"}});
    for (const char* autre : {"1020101", "1030101", "2010101", "2200101", "4010101", "5010101"})
      fichier += Enregistrement(autre, {{8, code}});
    enregistrements += 18;
    if (i % 4 == 0) {
      for (const char* autre : {"2200101", "4010101", "5010101"}) fichier += Enregistrement(autre, {{8, code}});
      enregistrements += 3;
    }
  }
  velorand::testing::writeFile(referentiel, ref);
  const QString chemin = QString::fromStdString(espace.path("cam0570.txt"));
  velorand::testing::writeFile(chemin.toStdString(), fichier);

  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
  ctx.fichierinilocal = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  banc::OuvrirBasesEspace(ctx, QString::fromStdString(espace.root()));
  BibliothequeSV& sv = ctx.orvosv32;
  banc::RelancerSRT(sv);
  const int attendus = nombre / 2;
  const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  const QString derniere = QStringLiteral("Au code %1 %2/%3 lignes")
                               .arg(QString::fromStdString(Code(nombre - 1)))
                               .arg((nombre - 1) / 2)
                               .arg(nombre);

  double programme = 0, nu = 0;
  for (int t = 0; t < tours; ++t) {
    acts::ControleurImportCCAM c(ctx);
    c.choisirFichier = [&](const QString&, const QString&, const QString&, const QString&) { return chemin; };
    if (!c.Load() || c.chemin() != chemin) Arreter(QStringLiteral("ouverture de la fenêtre"));
    int tranches = 0;
    c.planifier = [&] {
      QTimer::singleShot(0, [&] {
        ++tranches;
        if (!c.TrancheRecherche()) QCoreApplication::quit();
      });
    };
    QElapsedTimer chrono;
    chrono.start();
    c.modele().cliquer(QStringLiteral("Command1"));
    QCoreApplication::exec();
    programme += static_cast<double>(chrono.nsecsElapsed());
    const auto& l = c.lignes();
    if (c.enRecherche() || l.size() != attendus || l.first().acte.code != QString::fromStdString(Code(1)) ||
        l.first().acte.prix != QStringLiteral("12,34") || l.first().acte.regroupement != QStringLiteral("ADE") ||
        c.modele().c(QStringLiteral("Label1")).texte != derniere || tranches < 2)
      Arreter(QStringLiteral("liste incomplète : %1 lignes, « %2 », %3 tranches")
                  .arg(l.size())
                  .arg(c.modele().c(QStringLiteral("Label1")).texte)
                  .arg(tranches));

    chrono.restart();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) Arreter(QStringLiteral("ouverture"));
    std::vector<char> tampon(10001);
    int inconnus = 0, champs = 0;
    while (!f.atEnd()) {
      const QByteArray ligne = f.readLine();
      if (ligne.startsWith("2100101")) {
        champs += static_cast<int>(ligne.mid(7, 8).size() + ligne.mid(63, 3).size());
        continue;
      }
      if (ligne.startsWith("3100101")) {
        champs += static_cast<int>(ligne.mid(43, 4).size() + ligne.mid(47, 2).size());
        continue;
      }
      if (!ligne.startsWith("1010101")) continue;
      champs += static_cast<int>(ligne.mid(20, 50).trimmed().size());
      if (!banc::ActeConnu(sv, ligne, aujourdhui, tampon)) ++inconnus;
    }
    nu += static_cast<double>(chrono.nsecsElapsed());
    if (inconnus != attendus || champs == 0) Arreter(QStringLiteral("lecture nue : %1 actes inconnus").arg(inconnus));
  }
  const double rapport = programme / nu;
  std::printf("%d actes, %d enregistrements, %d tours\n", nombre, enregistrements, tours);
  std::printf("recherche : %.1f ms par tour, lecture nue : %.1f ms par tour, rapport %.2f (objectif 2)\n",
              programme / tours / 1e6, nu / tours / 1e6, rapport);
  velorand::banc::Objectifs objectifs("bench_import_ccam");
  objectifs.auPlus("rapport recherche / lecture nue", rapport, 2.0);
  return objectifs.fin();
}
