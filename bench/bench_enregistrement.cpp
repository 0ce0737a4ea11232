// The save of a care sheet on SQLite, then on PostgreSQL when the test
// server runs, each in a temporary workspace whose orvosv32.ini points repdll
// at the stand-ins (the demo practitioner card in the reader):
//   save:       a five-line sheet (one act a line) parsed, bound and priced
//               on the care-sheet form's controller, then its save command:
//               the check, the confirmation, the split and build, one unit
//               of work storing the invoice with its act and payment rows,
//               the signing through the stand-in, the new sheet;
//   bare writes: the same rows written by plain prepared statements on the
//               same connection in the save's two units of work, each
//               committed as the save commits it (the crash rules make each
//               a durable step): the invoice stored with its number
//               (header, unsigned groups, acts, payment; on SQLite the
//               number taken by the header's insert inside the unit, on
//               PostgreSQL from the sequence just before, outside any unit),
//               then the signing's rows (the signed group, the header's
//               flags); same durability (SQLite: rollback journal,
//               synchronous=FULL; PostgreSQL: the server's fsync and
//               synchronous commit); no service call, no read;
//   one commit:  the same rows again in a single unit a sheet, printed
//               beside the others for what the signing's commit costs.
// Rounds alternate the three. Checks after each save: one more invoice,
// signed, with its five act rows and its payment row; after the bare writes,
// the row counts. The figures are printed side by side, with the statements a
// save sends. Goal: the save within 1.5x the bare writes in two units (the
// line "deux unités").
// PostgreSQL: the server of the tests' fixture, its state folder under
// the build's testservers folder, e.g.
//   scripts/testservers/postgres-start build-rel/testservers/postgres
//   build-rel/bin/bench_enregistrement
//   scripts/testservers/postgres-stop build-rel/testservers/postgres
// Usage: bench_enregistrement [sheets, default 200] [rounds, default 2]

#include "velorand_dossiers.h"
#include "../app/data/tests/bases_test.h"
#include "../app/invoice/tests/entete_test.h"
#include "../app/invoice/tests/regles_actes_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "caresheet/feuille_soins.h"
#include "caresheet/references_actes.h"
#include "data/bases.h"
#include "payments/branchement_feuille.h"
#include "pricing/tarification_feuille.h"
#include "cards/lecture_cartes.h"
#include "velorand_lancer.h"
#include "velorand_testing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <ctime>

using namespace velorand;

namespace {

// The save reads no card here.
class LectureSansCarte : public LectureCartes {
 public:
  void LectureCPS(QTimer&) override {}
  void LectureVitale(QTimer&) override {}
  void IndicesChampsPeriodes() override {}
  bool VerifCaissePraticien() override { return true; }
  void ChargeOptionsPraticien() override {}
  void ChargeLibelleSpecialite() override {}
};

constexpr int Lignes = 5;

[[noreturn]] void Arreter(const QString& message) {
  std::fprintf(stderr, "bench_enregistrement: %s\n", qPrintable(message));
  std::exit(1);
}

qint64 Compter(data::BasesDonnees& b, const QString& sql, const QVariantList& valeurs = {}) {
  QSqlQuery q = b.executer(sql, valeurs);
  return q.next() ? q.value(0).toLongLong() : -1;
}

// A row of `table` as its column names and values, key column left out.
struct Ligne {
  QStringList colonnes;
  QVariantList valeurs;
};

QList<Ligne> Lire(data::BasesDonnees& b, const QString& table, const QString& cle, const QString& ou, qint32 numero) {
  QList<Ligne> l;
  QSqlQuery q = b.executer(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, ou), {numero});
  while (q.next()) {
    Ligne r;
    const QSqlRecord e = q.record();
    for (int i = 0; i < e.count(); ++i) {
      if (e.fieldName(i).compare(cle, Qt::CaseInsensitive) == 0) continue;
      r.colonnes << e.fieldName(i);
      r.valeurs << e.value(i);
    }
    l << r;
  }
  return l;
}

// The position of a column by its name, whatever its case.
int Colonne(const Ligne& l, const char* nom) {
  for (int i = 0; i < l.colonnes.size(); ++i)
    if (l.colonnes[i].compare(QLatin1String(nom), Qt::CaseInsensitive) == 0) return i;
  Arreter(QStringLiteral("colonne %1 absente").arg(QLatin1String(nom)));
}

QString Insertion(const QString& table, const Ligne& l, bool rendre = false) {
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
      .arg(table, l.colonnes.join(u','), QStringList(l.colonnes.size(), QStringLiteral("?")).join(u','),
           rendre ? QStringLiteral(" RETURNING SDES_CODE") : QString());
}

// The processor time of this thread, ms: a disk loaded by other work
// stretches the commits' waits, not this.
double TempsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Mesure {
  double programme = 0, nu = 0, unSeul = 0;  // ms, all rounds
  double cpuProgramme = 0, cpuNu = 0, cpuUnSeul = 0;  // processor ms, all rounds
  quint64 instructions = 0, instructionsNues = 0;
  qint64 tarifications = 0;  // the sheet's pricings during the saves
  qsizetype groupes = 0;
};

Mesure Mesurer(int feuilles, int tours, bool postgres) {
  velorand::testing::TempWorkspace espace;
  velorand::testing::writeFile(espace.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" +
                                                                    espace.path("etc/sesam.ini") + "\n");
  velorand::testing::writeFile(espace.path("etc/vlsoin.ini"), "[options]\noprecu=4\n");
  velorand::testing::writeFile(espace.path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
  if (velorand::testing::lecteurDemo({"insert", "cps", "cps-medecin"}) != 0) Arreter(QStringLiteral("lecteur-demo"));

  facturation::test::Poste poste(QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
  ContexteApplication& ctx = poste.ctx();
  ctx.fichierinilocal = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  data::ParametresBases p;
  if (postgres) {
    p.serveur = data::test::nouvelleBasePostgres();
  } else {
    const QString bd = QString::fromStdString(espace.root()) + QStringLiteral("/bd/");
    p.chemins.facturation = p.chemins.envoi = bd + QStringLiteral("sesam32.mdb");
    p.chemins.brouillon = bd + QStringLiteral("brouillon.mdb");
    p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
  }
  ctx.bases = data::BasesDonnees::ouvrir(p);
  data::BasesDonnees& b = *ctx.bases;
  ctx.cartes.ressourcecps = QStringLiteral("CPS");
  ctx.cartes.codeporteur = QStringLiteral("1234");
  ctx.cartes.praticien.caissepraticien = 751;
  ctx.cartes.codeporteurvalide = true;
  // The workspace's layout shows no care-pathway panel.
  ctx.cartes.praticien.specialiteparcours = false;
  ctx.cartes.vitale.beneficiaire(1).percc = {PeriodeCouvertureCarte{QStringLiteral("20250101"),
                                                                    QStringLiteral("20301231"), {}, {}}};
  if (ctx.orvosv32.ORVOSV_InitLIB() != 0) Arreter(QStringLiteral("ORVOSV_InitLIB"));
  ctx.orvosv32.ORVOSV_SRT_TermLIB();
  if (ctx.orvosv32.ORVOSV_SRT_InitLIB(0) != 0) Arreter(QStringLiteral("ORVOSV_SRT_InitLIB"));
  b.executer(QStringLiteral("INSERT INTO %1 (specialite, acte_saisi, acte, prix_acte) VALUES ('ALL', 'C', 'C', 25)")
                 .arg(TableSaisieActes(ctx.parametres.suffixeeuro)));
  // The act's reference rows, as a reference update leaves them.
  facturation::test::PoserReglesActe(b, QStringLiteral("C"));

  // The form priced as the program prices it, its pricings counted.
  qint64 tarifications = 0;
  DefinirTarificationFeuille([&tarifications](ContexteApplication& c, const CasesFormulaire& cases,
                                              const std::function<droits::SourceDroits()>& source) {
    ++tarifications;
    return pricing::TarifierFeuille(c, cases, source);
  });
  ModeleFormsoin modele;
  ControleurFormsoin controleur(ctx, modele);
  controleur.ChargerParamFeuille();
  controleur.Load();
  controleur.Resize(QSize(12370, 10375));
  controleur.ChargerListeModesReglement();
  ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3);
  FormulaireCartesDonnees cartes(ctx);
  LectureSansCarte lecture;
  BranchementFeuille branchement(ctx, controleur, cartes, lecture);
  const QString jour = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

  // One sheet typed: five lines of one act, bound and priced, paid in full.
  auto saisir = [&] {
    modele.definirTexte(QStringLiteral("datefds"), jour);
    for (int i = 0; i < Lignes; ++i) {
      lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(i)];
      l.datesaisie = QDate::currentDate().addDays(-i).toString(QStringLiteral("dd/MM/yyyy"));
      l.prestasaisie = QStringLiteral("C");
      controleur.AfficherLigneBrouillon(i, i);
    }
    controleur.RecalculerFeuille();
    modele.definirIndex(QStringLiteral("Comboreglement"), 1);
    modele.definirIndex(QStringLiteral("Combotiers"), 0);
    modele.definirValeur(QStringLiteral("fsevalid"), 1);
    modele.definirValeur(QStringLiteral("signature140(1)"), 1);
    modele.definirTexte(QStringLiteral("Montantregle"), MontantLocal(ctx.feuille.facfse.mtdu));
  };

  Mesure m;
  double& programme = m.programme;
  double& nu = m.nu;
  QList<Ligne> entete, groupes, actes, paiements;
  for (int tour = 0; tour < tours; ++tour) {
    // The save.
    QElapsedTimer t;
    qint64 ecoule = 0;
    for (int i = 0; i < feuilles; ++i) {
      const qint64 avant = Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES"));
      saisir();
      const std::size_t dites = poste.boites.questions().size();
      const quint64 instructions = b.instructionsExecutees();
      const double cpu = TempsProcesseur();
      const qint64 tarificationsAvant = tarifications;
      t.start();
      controleur.enregreg_Click();
      ecoule += t.nsecsElapsed();
      m.tarifications += tarifications - tarificationsAvant;
      m.cpuProgramme += TempsProcesseur() - cpu;
      m.instructions += b.instructionsExecutees() - instructions;
      if (Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES")) != avant + 1) {
        QStringList boites;
        for (std::size_t k = dites; k < poste.boites.questions().size(); ++k) boites << poste.boites.questions()[k].texte;
        Arreter(QStringLiteral("feuille non enregistrée : ") + boites.join(QStringLiteral(" | ")));
      }
      // The new sheet has forgotten its number: the last stored one.
      const qint32 numero = static_cast<qint32>(Compter(b, QStringLiteral("SELECT MAX(SDES_CODE) FROM stockage_DES")));
      if (Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES WHERE SDES_CODE = ? AND SDES_FSE_SIGNEE <> 0"),
                  {numero}) != 1 ||
          Compter(b, QStringLiteral("SELECT COUNT(*) FROM actes WHERE nofse = ?"), {numero}) != Lignes ||
          Compter(b, QStringLiteral("SELECT COUNT(*) FROM paiements WHERE nofse = ?"), {numero}) != 1)
        Arreter(QStringLiteral("facture %1 : signature, actes ou règlement manquant").arg(numero));
      if (entete.isEmpty()) {
        entete = Lire(b, QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"), QStringLiteral("SDES_CODE"), numero);
        groupes = Lire(b, QStringLiteral("stockage_FSE"), QStringLiteral("SFSE_CODE"), QStringLiteral("SFSE_CODE_STOCK"),
                       numero);
        actes = Lire(b, QStringLiteral("actes"), QStringLiteral("ident"), QStringLiteral("nofse"), numero);
        paiements = Lire(b, QStringLiteral("paiements"), QStringLiteral("identpaiement"), QStringLiteral("nofse"), numero);
      }
    }
    programme += static_cast<double>(ecoule) / 1e6;

    // The bare writes of the same rows in the save's two units: the invoice
    // stored with its number (header, unsigned groups, acts, payment), the
    // signing's rows (its group, the header's flags).
    const qint64 avantGroupes = Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_FSE"));
    const qint64 avantActes = Compter(b, QStringLiteral("SELECT COUNT(*) FROM actes"));
    const int signee = Colonne(entete[0], "SDES_FSE_SIGNEE");
    // The rows of `lignes` (groups: all, the unsigned or the signed ones) under invoice `code`.
    enum class Groupes { Tous, NonSignes, Signes };
    auto inserer = [&](const QList<Ligne>& lignes, const QString& table, const char* colonne, qint32 code,
                       Groupes quels = Groupes::Tous) {
      for (Ligne l : lignes) {
        if (quels != Groupes::Tous &&
            (l.valeurs[Colonne(l, "SFSE_SIGNEE")].toInt() != 0) != (quels == Groupes::Signes))
          continue;
        l.valeurs[Colonne(l, colonne)] = code;
        b.executerPreparee(Insertion(table, l), l.valeurs);
      }
    };
    // The header unsigned; on PostgreSQL under the sequence's number.
    Ligne tete = entete[0];
    tete.valeurs[signee] = 0;
    if (postgres) {
      tete.colonnes << QStringLiteral("SDES_CODE");
      tete.valeurs << 0;
    }
    const QString sequence = QStringLiteral("SELECT nextval(pg_get_serial_sequence('stockage_des', 'sdes_code'))");
    double cpu = TempsProcesseur();
    t.start();
    for (int i = 0; i < feuilles; ++i) {
      qint32 code = 0;
      if (postgres)
        // A sequence's number is given outside any transaction: the unit
        // sends it without BEGIN, as the program's reservation.
        b.enTransaction([&] {
          QSqlQuery& q = b.executerPreparee(sequence, {});
          if (!q.next()) Arreter(QStringLiteral("numéro"));
          tete.valeurs.last() = q.value(0).toInt();
          q.finish();
        }, {QStringLiteral("facturation")});
      b.enTransaction([&] {
        QSqlQuery& q = b.executerPreparee(Insertion(QStringLiteral("stockage_DES"), tete, true), tete.valeurs);
        if (!q.next()) Arreter(QStringLiteral("en-tête"));
        code = q.value(0).toInt();
        q.finish();
        inserer(groupes, QStringLiteral("stockage_FSE"), "SFSE_CODE_STOCK", code, Groupes::NonSignes);
        inserer(actes, QStringLiteral("actes"), "nofse", code);
        inserer(paiements, QStringLiteral("paiements"), "nofse", code);
      }, {QStringLiteral("facturation")});
      b.enTransaction([&] {
        inserer(groupes, QStringLiteral("stockage_FSE"), "SFSE_CODE_STOCK", code, Groupes::Signes);
        const Ligne& e = entete[0];
        b.executerPreparee(QStringLiteral("UPDATE stockage_DES SET SDES_FSE_SIGNEE = ?, SDES_REGROUP_LOT = ?, "
                                          "SDES_EMPLACEMENT_FACTURE = ? WHERE SDES_CODE = ?"),
                           {e.valeurs[signee], e.valeurs[Colonne(e, "SDES_REGROUP_LOT")],
                            e.valeurs[Colonne(e, "SDES_EMPLACEMENT_FACTURE")], code});
      }, {QStringLiteral("facturation")});
      // BEGIN and COMMIT of the two units, the sequence on PostgreSQL, the rows.
      m.instructionsNues += 4 + (postgres ? 1 : 0) + 1 + groupes.size() + actes.size() + paiements.size() + 1;
    }
    nu += static_cast<double>(t.nsecsElapsed()) / 1e6;
    m.cpuNu += TempsProcesseur() - cpu;
    if (Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_FSE")) != avantGroupes + feuilles * groupes.size() ||
        Compter(b, QStringLiteral("SELECT COUNT(*) FROM actes")) != avantActes + feuilles * Lignes ||
        Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES WHERE SDES_FSE_SIGNEE = 0")) != 0)
      Arreter(QStringLiteral("écritures nues incomplètes"));

    // The same rows in one unit a sheet: what the signing's commit costs
    // beside a single one.
    cpu = TempsProcesseur();
    t.start();
    for (int i = 0; i < feuilles; ++i) {
      b.enTransaction([&] {
        QSqlQuery& q = b.executerPreparee(Insertion(QStringLiteral("stockage_DES"), entete[0], true), entete[0].valeurs);
        if (!q.next()) Arreter(QStringLiteral("en-tête"));
        const qint32 code = q.value(0).toInt();
        q.finish();
        inserer(groupes, QStringLiteral("stockage_FSE"), "SFSE_CODE_STOCK", code);
        inserer(actes, QStringLiteral("actes"), "nofse", code);
        inserer(paiements, QStringLiteral("paiements"), "nofse", code);
      }, {QStringLiteral("facturation")});
    }
    m.unSeul += static_cast<double>(t.nsecsElapsed()) / 1e6;
    m.cpuUnSeul += TempsProcesseur() - cpu;
    if (Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_FSE")) != avantGroupes + 2 * feuilles * groupes.size())
      Arreter(QStringLiteral("insertions en un commit incomplètes"));
  }
  m.groupes = groupes.size();
  pricing::BrancherTarificationFeuille();  // the counter goes out of scope
  velorand::testing::lecteurDemo({"remove"});
  return m;
}

void Afficher(const char* moteur, const Mesure& m, int feuilles, int tours) {
  const double n = static_cast<double>(feuilles) * tours;
  std::printf("%s : %d feuilles de %d lignes x %d tours (%lld groupes par facture)\n", moteur, feuilles, Lignes, tours,
              static_cast<long long>(m.groupes));
  std::printf("  enregistrement      %10.3f ms/feuille (processeur %7.3f)  %6.1f instructions/feuille, "
              "%.1f tarifications/feuille\n",
              m.programme / n, m.cpuProgramme / n, static_cast<double>(m.instructions) / n,
              static_cast<double>(m.tarifications) / n);
  std::printf("  deux unités         %10.3f ms/feuille (processeur %7.3f)  %6.1f instructions/feuille\n", m.nu / n,
              m.cpuNu / n, static_cast<double>(m.instructionsNues) / n);
  std::printf("  rapport deux unités %10.2f (processeur %.2f) (objectif <= 1.5)\n", m.programme / m.nu,
              m.cpuProgramme / m.cpuNu);
  std::printf("  en un seul commit   %10.3f ms/feuille (processeur %7.3f), rapport %.2f (processeur %.2f)\n",
              m.unSeul / n, m.cpuUnSeul / n, m.programme / m.unSeul, m.cpuProgramme / m.cpuUnSeul);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int feuilles = argc > 1 ? std::atoi(argv[1]) : 200;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 2;
  if (feuilles < 1 || tours < 1) Arreter(QStringLiteral("usage : bench_enregistrement [feuilles] [tours]"));
  Afficher("SQLite", Mesurer(feuilles, tours, false), feuilles, tours);
  if (QFile::exists(QString::fromStdString(velorand::testing::dossierServeursEssai() + "/postgres/env")))
    Afficher("PostgreSQL", Mesurer(feuilles, tours, true), feuilles, tours);
  else
    std::printf("PostgreSQL : pas de serveur de test (scripts/testservers/postgres-start %s/postgres)\n",
                velorand::testing::dossierServeursEssai().c_str());
  return 0;
}
