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

#include "acts/distribution_ccam.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/liaison_orvosv32.h"
#include "velorand_testing.h"

using namespace velorand;

namespace {

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_distribution_ccam: %s\n", qPrintable(message));
  std::exit(1);
}

std::string Code(int i) {
  char c[8];
  std::snprintf(c, sizeof c, "%c%cZX%03d", 'A' + i / 26000 % 26, 'A' + i / 1000 % 26, i % 1000);
  return c;
}

std::string Enregistrement(const char* genre, std::initializer_list<std::pair<int, std::string>> champs) {
  std::string l(90, ' ');
  l.replace(0, 7, genre);
  for (const auto& [position, texte] : champs) l.replace(static_cast<size_t>(position - 1), texte.size(), texte);
  return l + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int nombre = argc > 1 ? std::atoi(argv[1]) : 9000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 3;
  if (nombre < 2 || nombre > 26 * 26 * 1000 || tours < 1) Arreter(QStringLiteral("usage : bench_distribution_ccam [actes] [tours]"));
  velorand::testing::TempWorkspace espace;
  const std::string referentiel = espace.path("srt/bench.srt");
  velorand::testing::writeFile(espace.path("etc/orvosv32.ini"), "[Options]\nrepdll=" VELORAND_SESAM_DIR "\nSesamini=" +
                                                                    espace.path("etc/sesam.ini") + "\n");
  velorand::testing::writeFile(espace.path("etc/sesam.ini"), "[SRT]\nreferentiel=" + referentiel + "\n");

  std::string ref = "version|BENCH|57.00|202501010000|1|Banc d'essai|5.50\nchapitre|1|0|Chapitre|\n";
  std::string fichier = "Fichier de distribution CCAM généré\r\n";
  int enregistrements = 0;
  for (int i = 0; i < nombre; ++i) {
    const std::string code = Code(i);
    const bool fini = i % 2 == 1;
    ref += "acte|" + code + "|1|20050101|" + (fini ? "20191231" : "") + "|1|1|N|N|0|N||Court " + code + "|Long " +
           code + "|\nactivite|" + code + "|1|Activité 1|1|ADE||N|N|0|*|0|0\n";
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
  ContexteApplication ctx(boites, QString::fromStdString(espace.root()), QStringLiteral(VELORAND_LIB_DIR));
  BibliothequeSV& sv = ctx.orvosv32;
  // Loading the library initialised SRT already: again, on this reference.
  sv.ORVOSV_SRT_TermLIB();
  if (const int code = sv.ORVOSV_SRT_InitLIB(0); code != 0) Arreter(QStringLiteral("ORVOSV_SRT_InitLIB : %1").arg(code));
  const int attendus = nombre / 2;
  const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

  double programme = 0, nu = 0;
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer chrono;
    chrono.start();
    QList<actes::ActeDistribution> liste;
    if (!actes::DET_AfficherTotauxListe(ctx, chemin, QString(), QString(), liste))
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
      if (!ligne.startsWith("1010101")) continue;
      const QByteArray groupe = "003100<#F>" + ligne.mid(7, 7) + "<#F>";
      sv.ORVOSV_SRT_CommencerZoneEntree();
      sv.ORVOSV_SRT_CompleterZoneEntree(groupe, static_cast<int>(groupe.size()));
      bool connu = false;
      if (sv.ORVOSV_SRT_ConsulterDonnee(QStringLiteral("CCAM-1"), aujourdhui) == 0 &&
          sv.ORVOSV_RecupStruct(0, tampon.data(), 10000) == 3116)
        connu = std::string(tampon.data()).find("<#F>O<#F>") != std::string::npos;
      if (!connu) ++inconnus;
    }
    nu += static_cast<double>(chrono.nsecsElapsed());
    if (inconnus != attendus) Arreter(QStringLiteral("lecture nue : %1 actes inconnus").arg(inconnus));
  }
  const double rapport = programme / nu;
  std::printf("%d actes, %d enregistrements, %d tours\n", nombre, enregistrements, tours);
  std::printf("liste : %.1f ms par tour, lecture nue : %.1f ms par tour, rapport %.2f (objectif 1.5)\n",
              programme / tours / 1e6, nu / tours / 1e6, rapport);
  return rapport <= 1.5 ? 0 : 2;
}
