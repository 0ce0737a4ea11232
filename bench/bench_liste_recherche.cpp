// The detailed entry's CCAM search list, in one run, in a temporary workspace
// whose sesam.ini names a generated reference of fictitious acts (priced,
// with an activity open to every speciality) and whose CCAM base holds 2 000
// keywords and a few personal acts:
//   code load:    a "Tous" load of the acts of one two-letter prefix through
//                 the entry's controller (the search, then per act the
//                 C-Executant control, the price, the two labels and the
//                 practitioner's rows);
//   keyword load: the same through the keyword search of the reference;
//   bare:         the same SRT questions made directly through the library
//                 (the search, two prices, two labels, C-Executant per act)
//                 and the two CCAM_Praticien lookups per act as bare
//                 prepared queries;
//   keywords:     the keyword list of a prefix (CCAM_ChargerMotsCles) beside
//                 the bare indexed query.
// Checks after each round: the rows listed, their markers, the keywords
// found. Rounds alternate the program and the bare form; the medians of the
// rounds are compared. Goals: the loads
// within 1.5x, the keyword list within 2x. SQLite.
// Usage: bench_liste_recherche [acts, default 9000] [rounds, default 3]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "acts/actes_locaux.h"
#include "acts/base_ccam.h"
#include "acts/detail/controleur_detail.h"
#include "acts/detail/modele_detail.h"
#include "acts/personnels/tables_praticien.h"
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

double Ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// The list opens no window: any call stops the run, as a window would block it.
class SansFenetres : public acts::FenetresDetail {
 public:
  void AfficherDetailActe(ContexteApplication&, const QString&, const QString&, const QString&, const QString&,
                          const QDate&) override {
    Arreter(QStringLiteral("fenêtre de détail ouverte"));
  }
  ActeChoisiCCAM RechercherActeCCAM(ContexteApplication&, const acts::RechercheCCAM&) override {
    Arreter(QStringLiteral("fenêtre de recherche ouverte"));
  }
  std::optional<QDate> AfficheCalendrier(const QDate&) override { Arreter(QStringLiteral("calendrier ouvert")); }
  void InfosCompPrestaCCAM(ContexteApplication&, int) override { Arreter(QStringLiteral("informations ouvertes")); }
  std::optional<QString> SaisirTexte(const QString&, const QString&, const QString&) override {
    Arreter(QStringLiteral("boîte de saisie ouverte"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int nombre = argc > 1 ? std::atoi(argv[1]) : 9000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 3;
  if (nombre < 10 || nombre > 26 * 26 * 1000 || tours < 1) Arreter(QStringLiteral("usage : bench_liste_recherche [actes] [tours]"));
  velorand::testing::TempWorkspace espace;
  const std::string referentiel = banc::EspaceReferentiel(espace.root());
  std::string ref = "version|BENCH|58.00|202501010000|1|Banc d'essai|5.50\nchapitre|1|0|Chapitre|\n";
  for (int i = 0; i < nombre; ++i) {
    const std::string code = Code(i);
    ref += "acte|" + code + "|1|20050101||1|1|N|N|0|N||Court " + code + "|Libellé long de l'acte " + code +
           "|\nactivite|" + code + "|1|Activité 1|1|ADE||N|N|0|*|0|0\nprix|" + code + "|1|0|1|20050101|" +
           std::to_string(1000 + i % 500) + "|0\n";
  }
  velorand::testing::writeFile(referentiel, ref);

  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
  ctx.fichierinilocal = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  banc::OuvrirBasesEspace(ctx, QString::fromStdString(espace.root()));
  BibliothequeSV& sv = ctx.orvosv32;
  banc::RelancerSRT(sv);
  if (!acts::CCAM_OuvrirBase(ctx, ctx.fichierinilocal)) Arreter(QStringLiteral("base CCAM"));
  ctx.cartes.praticien.idpscourant = 1;

  // The acts of one two-letter prefix (1000, fewer for a small run); every tenth a personal act.
  const QString prefixe = QString::fromStdString(Code(0)).left(2);
  const int listes = std::min(nombre, 1000);
  int personnels = 0;
  ctx.bases->enTransaction([&] {
    for (int i = 0; i < listes; i += 10, ++personnels)
      acts::AjouterActePraticien(*ctx.bases, {0, 1, QString::fromStdString(Code(i)), QStringLiteral("1"),
                                               QStringLiteral("0"), {}, {},
                                               Montant::DepuisCentimes(1000 + i % 500), true, 0});
    for (int k = 0; k < 2000; ++k)
      ctx.bases->executer(QStringLiteral("insert into CCAM_MotsCles (mc) values (?)"), {QStringLiteral("MOT%1").arg(k)});
  });

  acts::ModeleDetailCCAM modele;
  acts::ControleurDetailCCAM controleur(ctx, modele, acts::OuvertureDetail{}, std::make_unique<SansFenetres>());
  modele.definirTexte(Indice("datprest", 0), QStringLiteral("01/06/2025"));
  modele.definirValeur(Indice("Optionrccam", 1), 1);
  acts::ListeRechercheCCAM& liste = controleur.recherche();
  liste.minuterie().stop();
  const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  const QString date = QStringLiteral("20250601");

  auto verifier = [&](const char* quoi) {
    if (liste.nbLignes() != listes) Arreter(QStringLiteral("%1 : %2 lignes au lieu de %3").arg(QString::fromLatin1(quoi)).arg(liste.nbLignes()).arg(listes));
    int marques = 0;
    for (int l = 1; l <= liste.nbLignes(); ++l) {
      if (liste.grille().texte(l, 0) != QLatin1String("+")) Arreter(QStringLiteral("%1 : ligne %2 sans C-Executant").arg(QString::fromLatin1(quoi)).arg(l));
      if (liste.grille().texte(l, 1) == QLatin1String("+")) ++marques;
    }
    if (marques != personnels) Arreter(QStringLiteral("%1 : %2 actes personnels marqués au lieu de %3").arg(QString::fromLatin1(quoi)).arg(marques).arg(personnels));
  };

  // Each round's times; the medians are printed.
  std::vector<double> chargeCode, chargeMot, nu, motsCles, motsClesNus;
  std::vector<char> tampon(200001);
  QSqlDatabase db = ctx.bases->connexion();
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer chrono;
    // The program: by code, then by keyword (the short labels "Court XX...").
    modele.definirTexte(QStringLiteral("Combmc"), QString());
    modele.definirTexte(QStringLiteral("selCCAM"), prefixe);
    liste.minuterie().stop();
    chrono.start();
    liste.RECH_ChargerListeRecherche({}, {}, {}, {});
    chargeCode.push_back(static_cast<double>(chrono.nsecsElapsed()));
    verifier("code");
    modele.definirTexte(QStringLiteral("selCCAM"), QString());
    modele.definirTexte(QStringLiteral("Combmc"), QStringLiteral("Court ") + prefixe);
    liste.minuterie().stop();
    chrono.restart();
    liste.RECH_ChargerListeRecherche({}, {}, {}, {});
    chargeMot.push_back(static_cast<double>(chrono.nsecsElapsed()));
    verifier("mot clé");

    // Bare: the same questions and lookups, directly.
    chrono.restart();
    QSqlQuery perso(db), freq(db);
    const QString where = QStringLiteral("select id from CCAM_Praticien where idps = ? and code_acte = ? and "
                                         "cast(round(montant * 100) as bigint) = ? and activite = ? and phase = ? and ");
    perso.prepare(where + QStringLiteral("acteperso <> 0"));
    freq.prepare(where + QStringLiteral("frequence > 0"));
    int trouves = 0;
    for (const bool parMot : {false, true}) {
      if (QuestionSRT(sv, {}, [&] {
            return parMot ? sv.ORVOSV_SRT_RechercherParMotCle(QStringLiteral("Court ") + prefixe, 2)
                          : sv.ORVOSV_SRT_RechercherParFiltre(prefixe);
          }, tampon) < 1)
        Arreter(QStringLiteral("recherche nue"));
      for (int i = 0; i < listes; ++i) {
        const QByteArray code = QByteArray::fromStdString(Code(i));
        const QByteArray acte = "003100<#F>" + code + "<#F>";
        const QByteArray tarif = "003102<#F>" + code + "<#F>1<#F>0<#F>";
        const QByteArray executant = "003220<#F>01<#F>" + code + "<#F>1<#F>";
        if (QuestionSRT(sv, executant, [&] { return sv.ORVOSV_SRT_ControlerDonnees(QStringLiteral("C-Executant"), date); },
                        tampon) < 0)
          Arreter(QStringLiteral("C-Executant nu"));
        for (int k = 0; k < 2; ++k)
          if (QuestionSRT(sv, tarif, [&] { return sv.ORVOSV_SRT_ConsulterDonnee(QStringLiteral("CCAM-37"), date); }, tampon) < 1)
            Arreter(QStringLiteral("prix nu"));
        for (const char* table : {"CCAM-7", "CCAM-8"})
          if (QuestionSRT(sv, acte, [&] { return sv.ORVOSV_SRT_ConsulterDonnee(QString::fromLatin1(table), aujourdhui); },
                          tampon) < 1)
            Arreter(QStringLiteral("libellé nu"));
        for (QSqlQuery* q : {&perso, &freq}) {
          for (const QVariant& v : QVariantList{1, QString::fromLatin1(code), 1000 + i % 500, QStringLiteral("1"), QStringLiteral("0")})
            q->addBindValue(v);
          q->exec();
          if (q->next() && q == &perso) ++trouves;
          q->finish();
        }
        QCoreApplication::processEvents();
      }
    }
    nu.push_back(static_cast<double>(chrono.nsecsElapsed()));
    if (trouves != 2 * personnels) Arreter(QStringLiteral("lectures nues : %1 actes personnels").arg(trouves));

    // The keyword list beside the bare indexed query.
    chrono.restart();
    int mots = 0;
    for (int k = 0; k < 20; ++k) mots += static_cast<int>(acts::CCAM_ChargerMotsCles(ctx, QStringLiteral("MOT1")).size());
    motsCles.push_back(static_cast<double>(chrono.nsecsElapsed()));
    chrono.restart();
    int motsNus = 0;
    QSqlQuery mc(db);
    mc.prepare(QStringLiteral("select mc from CCAM_MotsCles where mc >= ? and mc < ?"));
    for (int k = 0; k < 20; ++k) {
      mc.addBindValue(QStringLiteral("MOT1"));
      mc.addBindValue(QStringLiteral("MOT2"));
      mc.exec();
      while (mc.next())
        if (!mc.value(0).toString().trimmed().isNull()) ++motsNus;
    }
    motsClesNus.push_back(static_cast<double>(chrono.nsecsElapsed()));
    if (mots != motsNus || mots != 20 * 1111) Arreter(QStringLiteral("mots clés : %1 et %2").arg(mots).arg(motsNus));
  }
  std::vector<double> programmes;
  for (int t = 0; t < tours; ++t) programmes.push_back(chargeCode[t] + chargeMot[t]);
  using banc::Mediane;
  const double rapport = Mediane(programmes) / Mediane(nu), rapportMots = Mediane(motsCles) / Mediane(motsClesNus);
  std::printf("bench_liste_recherche: %d actes, %d listés, %d tours (médianes)\n", nombre, listes, tours);
  std::printf("  chargement par code   %9.1f ms/tour\n", Ms(static_cast<qint64>(Mediane(chargeCode))));
  std::printf("  chargement par mot    %9.1f ms/tour\n", Ms(static_cast<qint64>(Mediane(chargeMot))));
  std::printf("  questions nues        %9.1f ms/tour\n", Ms(static_cast<qint64>(Mediane(nu))));
  std::printf("  liste des mots clés   %9.3f ms/tour\n", Ms(static_cast<qint64>(Mediane(motsCles))));
  std::printf("  requête nue           %9.3f ms/tour\n", Ms(static_cast<qint64>(Mediane(motsClesNus))));
  std::printf("rapport chargements / questions nues : %.2f (objectif 1.5)\n", rapport);
  std::printf("rapport mots clés / requête nue : %.2f (objectif 2)\n", rapportMots);
  velorand::banc::Objectifs objectifs("bench_liste_recherche");
  objectifs.auPlus("rapport chargements / questions nues", rapport, 1.5);
  objectifs.auPlus("rapport mots clés / requête nue", rapportMots, 2.0);
  return objectifs.fin();
}
