// The CCAM index, in one run, in a temporary workspace whose orvosv32.ini
// points repdll at the stand-ins and whose sesam.ini names a generated
// reference of fictitious acts under four chapter levels, with keywords:
//   re-indexing: CCAM_VerifierIndexation forced (every act's four tables
//                asked, then the three tables replaced in one unit of work);
//   bare:        the same SRT questions made directly through the library
//                (zone, group, operation, output groups), then the bare
//                prepared inserts of the same rows in one transaction;
//   search:      the criteria search of the search window listing the acts
//                of one code prefix (bound patterns) with the C-Executant
//                control of each act;
//   bare search: the bare indexed query of the same acts plus the same controls.
// Checks after each round: the rows indexed, the acts listed. Rounds
// alternate the program and the bare form. Goals: re-indexing within 1.5x,
// search within 2x. SQLite (the PostgreSQL server of the tests is not
// started by a bench).
// Usage: bench_referentiel_ccam [acts, default 9000] [rounds, default 3]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "acts/base_ccam.h"
#include "acts/controles_srt.h"
#include "acts/recherche_ccam.h"
#include "acts/reindexation_ccam.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/liaison_orvosv32.h"
#include "data/bases.h"
#include "commun.h"
#include "objectifs.h"
#include "velorand_testing.h"

using namespace velorand;
using velorand::banc::Arreter;
using velorand::banc::QuestionSRT;

namespace {

std::string Code(int i) { return banc::CodeCCAM(i); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int nombre = argc > 1 ? std::atoi(argv[1]) : 9000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 3;
  if (nombre < 10 || nombre > 26 * 26 * 1000 || tours < 1) Arreter(QStringLiteral("usage : bench_referentiel_ccam [actes] [tours]"));
  velorand::testing::TempWorkspace espace;
  const std::string referentiel = banc::EspaceReferentiel(espace.root());

  // Four levels: 10 chapters, 5 sub-chapters each, 4 below, 3 below (600 leaves).
  std::string ref = "version|BENCH|58.00|202501010000|1|Banc d'essai|5.50\n";
  std::vector<int> feuilles;
  int id = 0;
  for (int a = 0; a < 10; ++a) {
    const int ia = ++id;
    ref += "chapitre|" + std::to_string(ia) + "|0|Chapitre " + std::to_string(a) + "|Notes du chapitre\n";
    for (int b = 0; b < 5; ++b) {
      const int ib = ++id;
      ref += "chapitre|" + std::to_string(ib) + "|" + std::to_string(ia) + "|Section " + std::to_string(b) + "|\n";
      for (int c = 0; c < 4; ++c) {
        const int ic = ++id;
        ref += "chapitre|" + std::to_string(ic) + "|" + std::to_string(ib) + "|Sous-section " + std::to_string(c) + "|\n";
        for (int d = 0; d < 3; ++d) {
          const int idd = ++id;
          ref += "chapitre|" + std::to_string(idd) + "|" + std::to_string(ic) + "|Paragraphe " + std::to_string(d) + "|\n";
          feuilles.push_back(idd);
        }
      }
    }
  }
  for (int i = 0; i < nombre; ++i) {
    const std::string code = Code(i);
    ref += "acte|" + code + "|" + std::to_string(feuilles[static_cast<size_t>(i) % feuilles.size()]) +
           "|20050101||1|1|N|N|0|N||Court " + code + "|Libellé long de l'acte " + code + "|Notes de " + code +
           "\nactivite|" + code + "|1|Activité 1|1|ADE||N|N|0|*|0|0\n";
  }
  for (int k = 0; k < 2000; ++k) ref += "motcle|MOT" + std::to_string(k) + "\n";
  velorand::testing::writeFile(referentiel, ref);

  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
  banc::OuvrirBasesEspace(ctx, QString::fromStdString(espace.root()));
  BibliothequeSV& sv = ctx.orvosv32;
  banc::RelancerSRT(sv);
  if (!acts::CCAM_OuvrirBase(ctx, QString::fromStdString(espace.path("etc/vlsoin.ini")))) Arreter(QStringLiteral("base CCAM"));
  const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  auto compter = [&](const char* table) {
    QSqlQuery q = ctx.bases->executer(QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
    return q.next() ? q.value(0).toInt() : -1;
  };
  // The acts of one two-letter prefix: 1000 (fewer for a small run).
  const QString prefixe = QString::fromStdString(Code(0)).left(2);
  const int listes = std::min(nombre, 1000);

  double programme = 0, nu = 0, recherche = 0, rechercheNue = 0;
  std::vector<char> tampon(100001);
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer chrono;
    chrono.start();
    if (!acts::CCAM_VerifierIndexation(ctx, true)) Arreter(QStringLiteral("réindexation refusée"));
    programme += static_cast<double>(chrono.nsecsElapsed());
    if (compter("CCAM_Acte") != nombre || compter("CCAM_Arborescence") != id || compter("CCAM_MotsCles") != 2000)
      Arreter(QStringLiteral("index incomplet : %1 actes").arg(compter("CCAM_Acte")));

    // Bare: the same questions, then the same rows inserted.
    chrono.restart();
    struct Ligne {
      QString acte;
      int parent;
    };
    std::vector<Ligne> lignes;
    if (QuestionSRT(sv, {}, [&] { return sv.ORVOSV_SRT_RechercherParFiltre(QString()); }, tampon) < 1)
      Arreter(QStringLiteral("liste"));
    for (int i = 0; i < nombre; ++i) {
      const QByteArray code = QByteArray::fromStdString(Code(i));
      const QByteArray groupe = "003100<#F>" + code + "<#F>";
      for (const char* table : {"CCAM-16a", "CCAM-7", "CCAM-8", "CCAM-11"})
        if (QuestionSRT(sv, groupe, [&] { return sv.ORVOSV_SRT_ConsulterDonnee(QString::fromLatin1(table), aujourdhui); },
                        tampon) < 1)
          Arreter(QStringLiteral("question nue %1").arg(QString::fromLatin1(table)));
      lignes.push_back({QString::fromLatin1(code), feuilles[static_cast<size_t>(i) % feuilles.size()]});
    }
    if (QuestionSRT(sv, {}, [&] { return sv.ORVOSV_SRT_ConsulterDonnee(QStringLiteral("TB21-1"), aujourdhui); }, tampon) < 1)
      Arreter(QStringLiteral("mots-clés"));
    QSqlDatabase db = ctx.bases->connexion();
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("delete from CCAM_Arborescence"));
    q.exec(QStringLiteral("delete from CCAM_Acte"));
    q.exec(QStringLiteral("delete from CCAM_MotsCles"));
    QSqlQuery c(db);
    c.prepare(QStringLiteral("insert into CCAM_Arborescence (libelle, libelle_recherche, notes, niveau, parent) values (?, ?, ?, ?, ?)"));
    for (int k = 1; k <= id; ++k) {
      c.addBindValue(QStringLiteral("Chapitre"));
      c.addBindValue(QStringLiteral("Chapitre"));
      c.addBindValue(QString());
      c.addBindValue(1);
      c.addBindValue(k - 1);
      c.exec();
    }
    QSqlQuery a(db);
    a.prepare(QStringLiteral("insert into CCAM_Acte (acte, libelle_court, libelle, notes, parent) values (?, ?, ?, ?, ?)"));
    for (const Ligne& l : lignes) {
      a.addBindValue(l.acte);
      a.addBindValue(QStringLiteral("Court ") + l.acte);
      a.addBindValue(QStringLiteral("Libellé long de l'acte ") + l.acte);
      a.addBindValue(QStringLiteral("Notes de ") + l.acte);
      a.addBindValue(l.parent);
      a.exec();
    }
    QSqlQuery m(db);
    m.prepare(QStringLiteral("insert into CCAM_MotsCles (mc) values (?)"));
    for (int k = 0; k < 2000; ++k) {
      m.addBindValue(QStringLiteral("MOT%1").arg(k));
      m.exec();
    }
    db.commit();
    nu += static_cast<double>(chrono.nsecsElapsed());
    if (compter("CCAM_Acte") != nombre) Arreter(QStringLiteral("insertion nue"));
    // The program's index again for the search.
    if (!acts::CCAM_VerifierIndexation(ctx, true)) Arreter(QStringLiteral("réindexation refusée"));

    chrono.restart();
    acts::CriteresCCAM criteres;
    criteres.code = prefixe;
    int autorises = 0;
    const QList<acts::ActeListeCCAM> liste = acts::ActesCCAM(ctx, acts::ClauseCriteres(criteres));
    for (const acts::ActeListeCCAM& l : liste)
      if (acts::CTRLCCAM_Executant(ctx, QDate::currentDate(), QStringLiteral("1"), l.acte, QStringLiteral("1"))) ++autorises;
    recherche += static_cast<double>(chrono.nsecsElapsed());
    if (liste.size() != listes || autorises != listes) Arreter(QStringLiteral("recherche : %1 actes").arg(liste.size()));

    chrono.restart();
    QSqlQuery r(db);
    r.prepare(QStringLiteral("select id, acte, libelle, parent from CCAM_Acte where acte >= ? and acte < ? order by acte"));
    r.addBindValue(prefixe);
    r.addBindValue(prefixe + QChar(0xFFFF));
    r.exec();
    int nus = 0;
    while (r.next())
      if (acts::CTRLCCAM_Executant(ctx, QDate::currentDate(), QStringLiteral("1"), r.value(1).toString(), QStringLiteral("1")))
        ++nus;
    rechercheNue += static_cast<double>(chrono.nsecsElapsed());
    if (nus != listes) Arreter(QStringLiteral("recherche nue : %1 actes").arg(nus));
  }
  const double rapport = programme / nu, rapportRecherche = recherche / rechercheNue;
  std::printf("%d actes, %d chapitres, 2000 mots-clés, %d tours (SQLite)\n", nombre, id, tours);
  std::printf("réindexation : %.1f ms par tour, forme nue : %.1f ms par tour, rapport %.2f (objectif 1.5)\n",
              programme / tours / 1e6, nu / tours / 1e6, rapport);
  std::printf("recherche de %d actes : %.1f ms par tour, forme nue : %.1f ms par tour, rapport %.2f (objectif 2)\n", listes,
              recherche / tours / 1e6, rechercheNue / tours / 1e6, rapportRecherche);
  velorand::banc::Objectifs objectifs("bench_referentiel_ccam");
  objectifs.auPlus("rapport réindexation / forme nue", rapport, 1.5);
  objectifs.auPlus("rapport recherche / forme nue", rapportRecherche, 2.0);
  return objectifs.fin();
}
