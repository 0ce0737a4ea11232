// Lot building on SQLite, in one run, in a temporary workspace whose
// orvosv32.ini points repdll at the stand-ins (the demo practitioner card in
// the reader):
//   preparation: EnvoyerFSESelection over every stored signed invoice, lots
//                of 20: the invoices marked in preparation (one unit), then
//                per lot the service sequence and one unit of work (numlot,
//                ENVOI_LOT, the stored output, the invoices' flags);
//   bare writes: the same rows written by plain prepared statements on the
//                same connection, in the same units of work (the billing
//                base's write lock, a one-file commit): the marks (400
//                numbers a statement, as the program), then per lot numlot,
//                the ENVOI_LOT row, its output row, the invoices' update
//                (one statement a lot, as the program); no service call, no
//                read.
// Rounds alternate the two. Checks after each: every invoice in a lot, the
// number of lots and of output rows. Goal: the preparation within 1.5x the
// bare writes.
// Usage: bench_lots [invoices, default 10000] [rounds, default 2]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "invoice/signature.h"
#include "invoice/stockage.h"
#include "transmission/lots.h"
#include "velorand_lancer.h"
#include "velorand_testing.h"
#include "objectifs.h"

using namespace velorand;

namespace {

constexpr int ParLot = 20;
constexpr int ParRequete = 400;  // invoice numbers in one IN list, as the program binds them

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_lots: %s\n", qPrintable(message));
  std::exit(1);
}

qint64 Compter(data::BasesDonnees& b, const QString& sql) {
  QSqlQuery q = b.executer(sql);
  return q.next() ? q.value(0).toLongLong() : -1;
}

void Verifier(data::BasesDonnees& b, int factures, const char* quoi) {
  const int lots = (factures + ParLot - 1) / ParLot;
  if (Compter(b, QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = 0")) != 0 ||
      Compter(b, QStringLiteral("SELECT count(*) FROM ENVOI_LOT")) != lots ||
      Compter(b, QStringLiteral("SELECT count(*) FROM ENVOI_LOT_BLOC")) != lots)
    Arreter(QStringLiteral("%1 : lots incomplets").arg(QLatin1String(quoi)));
}

void Vider(data::BasesDonnees& b) {
  b.enTransaction([&] {
    b.executer(
        QStringLiteral("UPDATE stockage_DES SET SDES_NO_LOT = 0, SDES_TRANS_DEMANDEE = 0, SDES_DATE_DEMANDE = NULL"));
    b.executer(QStringLiteral("DELETE FROM ENVOI_LOT_BLOC"));
    b.executer(QStringLiteral("DELETE FROM ENVOI_LOT"));
  });
}

// The processor time of this thread, ms: a loaded disk stretches the commits' waits, not this.
double TempsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int factures = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 2;
  if (factures < 1 || tours < 1) Arreter(QStringLiteral("usage : bench_lots [factures] [tours]"));
  velorand::testing::TempWorkspace espace;
  velorand::testing::writeFile(espace.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" +
                                                                    espace.path("etc/sesam.ini") + "\n");
  if (velorand::testing::lecteurDemo({"insert", "cps", "cps-medecin"}) != 0) Arreter(QStringLiteral("lecteur-demo"));

  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
  data::ParametresBases p;
  const QString bd = QString::fromStdString(espace.root()) + QStringLiteral("/bd/");
  p.chemins.facturation = p.chemins.envoi = p.chemins.brouillon = bd + QStringLiteral("sesam32.mdb");
  p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
  ctx.bases = data::BasesDonnees::ouvrir(p);
  data::BasesDonnees& b = *ctx.bases;
  ctx.fichierinilocal = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  ctx.cartes.ressourcecps = QStringLiteral("CPS");
  ctx.cartes.ressourcevitale = QStringLiteral("Log_SV");
  ctx.cartes.codeporteur = QStringLiteral("1234");
  if (ctx.orvosv32.ORVOSV_InitLIB() != 0) Arreter(QStringLiteral("ORVOSV_InitLIB"));

  // One invoice signed through the stand-in, then copied: headers and signed groups.
  invoice::Stockage stockage(b, boites);
  invoice::EnteteStockage e;
  e.datfse = QDate(2026, 4, 15);
  e.nompatient = QStringLiteral("DUPONT");
  e.typefse = QStringLiteral("E");
  e.typefacture = QStringLiteral("1");
  e.noemetteur = QStringLiteral("999000114");
  e.typeflux = QStringLiteral("D");
  e.codepraticien = 1;
  const qint32 modele = stockage.CreerStockage(invoice::BaseStockage::Stockage, e);
  auto groupe = [](qint32 type, const QList<QByteArray>& champs) {
    SSVbloc g;
    g.typegroupe = type;
    g.champ = champs;
    g.nbchamps = static_cast<int32_t>(champs.size());
    return g;
  };
  const std::vector<SSVbloc> groupes{
      groupe(1110, {QByteArray::number(modele).rightJustified(9, '0'), "1", "202604150000"}),
      groupe(1120, {"99900011", "4"}),
      groupe(1130, {"", "2690175123456", "12"}),
      groupe(1310, {"01", "999", "9999", "01999999", "000"}),
      groupe(1610, {"0001", "202604150000", "", "C", "", "2650", "", "100", "1"}),
      groupe(1910, {"0001", "2650", "1855", "795", "", "0"}),
      SSVbloc{}};
  if (!stockage.Stocker(invoice::BaseStockage::Stockage, modele, groupes) ||
      invoice::SignerFSEStockee(ctx, invoice::BaseStockage::Stockage, modele) !=
          invoice::ResultatSignature::Signee)
    Arreter(QStringLiteral("signature du modèle"));
  b.enTransaction([&] {
    for (int i = 1; i < factures; ++i) {
      QSqlQuery& q = b.executerPreparee(
          QStringLiteral("INSERT INTO stockage_DES (SDES_DATFSE, SDES_NOMPATIENT, SDES_TYPE_FSE, SDES_TYPE_FACTURE, "
                         "SDES_NO_EMETTEUR, SDES_TYPE_FLUX, SDES_CODE_PRATICIEN, SDES_FSE_SIGNEE, SDES_REGROUP_LOT, "
                         "SDES_NO_LOT) SELECT SDES_DATFSE, SDES_NOMPATIENT, SDES_TYPE_FSE, SDES_TYPE_FACTURE, "
                         "SDES_NO_EMETTEUR, SDES_TYPE_FLUX, SDES_CODE_PRATICIEN, SDES_FSE_SIGNEE, SDES_REGROUP_LOT, 0 "
                         "FROM stockage_DES WHERE SDES_CODE = ? RETURNING SDES_CODE"),
          {modele});
      if (!q.next()) Arreter(QStringLiteral("copie"));
      const qint32 code = q.value(0).toInt();
      b.executerPreparee(
          QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) SELECT ?, "
                         "SFSE_SIGNEE, SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"),
          {code, modele});
    }
  });
  QList<qint32> codes;
  {
    QSqlQuery q = b.executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES ORDER BY SDES_CODE"));
    while (q.next()) codes << q.value(0).toInt();
  }

  // The output text of one lot, for the bare writes.
  transmission::OptionsPreparation o;
  o.maxfseparlot = ParLot;
  o.aujourdhui = QDate(2026, 4, 20);
  o.demanderCodePorteur = [] { return std::optional<QString>(QStringLiteral("1234")); };
  double programme = 0, nu = 0, cpuProgramme = 0, cpuNu = 0;
  QString sortie;
  for (int t = 0; t < tours; ++t) {
    QElapsedTimer chrono;
    double cpu = TempsProcesseur();
    chrono.start();
    const transmission::ResultatPreparation r = transmission::EnvoyerFSESelection(ctx, codes, o);
    const double tourProgramme = static_cast<double>(chrono.nsecsElapsed()), cpuTourProgramme = TempsProcesseur() - cpu;
    programme += tourProgramme;
    cpuProgramme += cpuTourProgramme;
    if (!r.ok)
      Arreter(QStringLiteral("préparation refusée : ") +
              (boites.questions().empty() ? QString() : boites.questions().back().texte));
    Verifier(b, factures, "préparation");
    if (sortie.isEmpty()) {
      QSqlQuery q = b.executer(QStringLiteral("SELECT ELB_SSVBLOC FROM ENVOI_LOT_BLOC"));
      if (q.next()) sortie = q.value(0).toString();
    }
    Vider(b);

    QSqlDatabase c = b.connexion();
    QSqlQuery numlot(c), lot(c), bloc(c);
    // The invoices' update of a lot, one statement for its n invoices, prepared once per n.
    std::map<int, QSqlQuery> miseEnLot;
    numlot.prepare(QStringLiteral("UPDATE numlot SET nolot = ? WHERE id = (SELECT min(id) FROM numlot)"));
    lot.prepare(
        QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, NB_TRANS, ENV_NO_EMETTEUR, ENV_NBRE_FSE, "
                       "ENV_TYPE_FACTURE, ENV_ARL_NO_LOT) VALUES (1, 0, '999000114', ?, 1, ?) RETURNING ENV_CODE"));
    bloc.prepare(QStringLiteral("INSERT INTO ENVOI_LOT_BLOC (ELB_ENV_CODE, ELB_ORDRE, ELB_SSVBLOC) VALUES (?, 0, ?)"));

    // The in-preparation flags the program writes before its lots, one unit,
    // 400 numbers a statement.
    const auto texteMarques = [](qsizetype n) {
      return QStringLiteral("UPDATE stockage_DES SET SDES_TRANS_EN_COURS = -1 WHERE SDES_CODE IN (%1)")
          .arg(QStringList(n, QStringLiteral("?")).join(u','));
    };
    QSqlQuery marque(c);
    marque.prepare(texteMarques(ParRequete));
    cpu = TempsProcesseur();
    chrono.restart();
    b.enTransaction(
        [&] {
          for (qsizetype i = 0; i < codes.size(); i += ParRequete) {
            const QList<qint32> tranche = codes.mid(i, ParRequete);
            QSqlQuery reste(c);  // the last, shorter slice
            if (tranche.size() != ParRequete) reste.prepare(texteMarques(tranche.size()));
            QSqlQuery& q = tranche.size() == ParRequete ? marque : reste;
            for (qint32 code : tranche) q.addBindValue(code);
            if (!q.exec() || q.numRowsAffected() != tranche.size()) Arreter(QStringLiteral("marques"));
          }
        },
        {QStringLiteral("facturation")});
    for (int i = 0; i < codes.size(); i += ParLot) {
      const int n = static_cast<int>(std::min<qsizetype>(ParLot, codes.size() - i));
      b.enTransaction(
          [&] {
            numlot.addBindValue(i / ParLot % 999 + 1);
            numlot.exec();
            lot.addBindValue(n);
            lot.addBindValue(i / ParLot % 999 + 1);
            if (!lot.exec() || !lot.next()) Arreter(QStringLiteral("ENVOI_LOT"));
            const int env = lot.value(0).toInt();
            lot.finish();
            bloc.addBindValue(env);
            bloc.addBindValue(sortie);
            if (!bloc.exec()) Arreter(QStringLiteral("ENVOI_LOT_BLOC"));
            const QVariant maintenant = b.valeurDateHeure(QDateTime::currentDateTime());
            auto it = miseEnLot.find(n);
            if (it == miseEnLot.end()) {
              it = miseEnLot.emplace(n, QSqlQuery(c)).first;
              it->second.prepare(
                  QStringLiteral("UPDATE stockage_DES SET SDES_NO_LOT = ?, SDES_TRANS_EN_COURS = 0, SDES_TRANS_DEMANDEE "
                                 "= -1, SDES_DATE_DEMANDE = ? WHERE SDES_CODE IN (%1) AND COALESCE(SDES_NO_LOT, 0) = 0")
                      .arg(QStringList(n, QStringLiteral("?")).join(u',')));
            }
            QSqlQuery& facture = it->second;
            facture.addBindValue(env);
            facture.addBindValue(maintenant);
            for (int k = 0; k < n; ++k) facture.addBindValue(codes[i + k]);
            if (!facture.exec() || facture.numRowsAffected() != n) Arreter(QStringLiteral("stockage_DES"));
          },
          {QStringLiteral("facturation")});
    }
    const double tourNu = static_cast<double>(chrono.nsecsElapsed()), cpuTourNu = TempsProcesseur() - cpu;
    nu += tourNu;
    cpuNu += cpuTourNu;
    std::printf("  tour %d : préparation %.1f ms (processeur %.1f), écritures nues %.1f ms (processeur %.1f)\n", t + 1,
                tourProgramme / 1e6, cpuTourProgramme, tourNu / 1e6, cpuTourNu);
    Verifier(b, factures, "écritures nues");
    Vider(b);
  }
  const double msProgramme = programme / tours / 1e6, msNu = nu / tours / 1e6;
  std::printf("%d factures, lots de %d, %d tour(s)\n", factures, ParLot, tours);
  std::printf("  préparation     : %10.1f ms (processeur %.1f)\n", msProgramme, cpuProgramme / tours);
  std::printf("  écritures nues  : %10.1f ms (processeur %.1f)\n", msNu, cpuNu / tours);
  std::printf("  rapport         : %10.2f (objectif : au plus 1,5)\n", msProgramme / msNu);
  velorand::banc::Objectifs objectifs("bench_lots");
  objectifs.auPlus("rapport préparation / écritures nues", msProgramme / msNu, 1.5);
  return objectifs.fin();
}
