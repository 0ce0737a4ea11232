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
//               flags); each table's rows in one statement, as the
//               program writes them; on PostgreSQL each unit's rows in one
//               WITH statement that commits itself, as the program sends
//               them (the number, then one round trip a unit); same durability
//               (SQLite: rollback journal,
//               synchronous=FULL; PostgreSQL: the server's fsync and
//               synchronous commit); no service call, no read;
//   one commit:  the same rows again in a single unit a sheet, printed
//               beside the others for what the signing's commit costs;
//   without a mechanism: the save again with one of the data layer's speed
//               mechanisms off in turn (the reads kept within an operation,
//               the kept statements on SQLite's and libpq's own interfaces;
//               on a server the reads taken ahead and the deferred writes
//               too), printed with what each spares the save.
// Rounds alternate them all. On the tests' server (this machine's), the
// processor time of the connection's server process is counted beside the
// save's own. Checks after each save: one more invoice,
// signed, with its groups, its five act rows and its payment row; after the
// bare writes, the row counts. The figures are printed side by side, with the statements a
// save sends. Goal: the save within 2.0x the bare writes in two units (the
// line "deux unités").
// Each measure is taken with the workspace already holding a number of stored
// invoices (0, 10 000 and 100 000 by default), filled before it in one unit
// by bulk statements copying the first saved invoice (its groups, acts and
// payment) under new numbers, patients and dates, most of them signed and
// sent in lots of 20: one line a size gives the save's processor time and
// wall time beside the bare writes' on the same store.
// PostgreSQL: the server of the tests' fixture, its state folder under
// the build's testservers folder, e.g.
//   scripts/testservers/postgres-start build-rel/testservers/postgres
//   build-rel/bin/bench_enregistrement
//   scripts/testservers/postgres-stop build-rel/testservers/postgres
// BENCH_MOTEUR=sqlite or postgres runs one engine only.
// Usage: bench_enregistrement [sheets, default 200] [rounds, default 2]
//                             [stored invoices before each measure, default 0,10000,100000]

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
#include "objectifs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

using namespace velorand;

namespace {

// The save reads no card here.
class LectureSansCarte : public cards::LectureCartes {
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

// The times this thread gave the processor up: waiting (a commit's sync, a
// server's answer, a lock, a sleep) and taken from it (another task ran).
// The processor time of a process of this machine (the server's process of
// the connection), ms, from the scheduler's own count; 0 when unknown.
double TempsProcessus(qint64 pid) {
  if (pid <= 0) return 0;
  QFile f(QStringLiteral("/proc/%1/schedstat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return f.readLine().split(' ').value(0).toDouble() / 1e6;
}

struct Bascules {
  long attentes = 0, preemptions = 0;
};
Bascules LireBascules() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {u.ru_nvcsw, u.ru_nivcsw};
}

// The numbers 1 to n as the table n(i).
QString Serie(bool postgres, qint64 n) {
  return postgres ? QStringLiteral("generate_series(1, %1) AS n(i)").arg(n)
                  : QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "SELECT i FROM n) AS n")
                        .arg(n);
}

// The first key of `table`'s counter never given yet (on PostgreSQL taken
// from its sequence, which the caller moves past the keys it writes).
qint64 PremiereCle(data::BasesDonnees& b, bool postgres, const QString& table, const QString& cle) {
  if (postgres)
    return Compter(b, QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?))"), {table.toLower(), cle.toLower()});
  return Compter(b, QStringLiteral("SELECT COALESCE(MAX(n), 0) + 1 FROM (SELECT seq AS n FROM main.sqlite_sequence "
                                   "WHERE name = ? UNION ALL SELECT MAX(%1) FROM %2)")
                        .arg(cle, table),
                 {table});
}

// The store filled up to `cible` invoices: copies of invoice `modele` (its
// header, groups, acts and payment) under new numbers, 5 000 patients, a
// hundred invoices a day back from the model's date, all signed, all but the
// 50 latest sent in lots of 20 (acknowledged, accepted); in one unit.
void Remplir(data::BasesDonnees& b, bool postgres, qint32 modele, const Ligne& entete, const Ligne& acte,
             const Ligne& paiement, qsizetype groupes, qint64 cible) {
  const qint64 deja = Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES"));
  const qint64 n = cible - deja;
  if (n <= 0) return;
  const qint64 groupesAvant = Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_FSE"));
  const qint64 actesAvant = Compter(b, QStringLiteral("SELECT COUNT(*) FROM actes"));
  const qint64 paiementsAvant = Compter(b, QStringLiteral("SELECT COUNT(*) FROM paiements"));
  const qint64 envoyees = std::max<qint64>(0, n - 50);
  const qint64 lots = (envoyees + 19) / 20;
  const qint64 premier = PremiereCle(b, postgres, QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"));
  const qint64 premierLot = lots > 0 ? PremiereCle(b, postgres, QStringLiteral("ENVOI_LOT"), QStringLiteral("ENV_CODE")) : 0;
  const QString code = QStringLiteral("(%1 + n.i - 1)").arg(premier);
  const QString patient = QStringLiteral("(1000 + n.i % 5000)");
  const QString envoyee = QStringLiteral("n.i <= %1").arg(envoyees);
  auto decaler = [&](const char* colonne) {
    const QString jours = QStringLiteral("((%1 - n.i) / 100)").arg(n);
    return postgres ? QStringLiteral("(m.%1 - %2)").arg(QLatin1String(colonne), jours)
                    : QStringLiteral("date(m.%1, '-' || %2 || ' days')").arg(QLatin1String(colonne), jours);
  };
  auto si = [&](const QString& alors, const QString& sinon) {
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(envoyee, alors, sinon);
  };
  // The model's rows of `table` copied once for each i, the columns named in
  // `valeurs` (upper case) given by their expression, the others as they stand.
  auto copier = [&](const QString& table, const QString& ou, const QString& ordre, QStringList colonnes,
                    const QHash<QString, QString>& valeurs) {
    QStringList expressions;
    for (const QString& c : colonnes) expressions << valeurs.value(c.toUpper(), QStringLiteral("m.") + c);
    b.executer(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 m, %4 WHERE m.%5 = ? ORDER BY n.i, m.%6")
                   .arg(table, colonnes.join(u','), expressions.join(u','), Serie(postgres, n), ou, ordre),
               {modele});
  };
  b.enTransaction([&] {
    if (lots > 0)
      b.executer(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_CODE, ENV_ETAT, ENV_ACCEPTE, ENV_NO_EMETTEUR, ENV_NBRE_FSE, "
                                "ENV_TYPE_FACTURE, ENV_TYPE_FLUX, ENV_ARL_NO_LOT) SELECT %1 + n.i - 1, 4, -1, ?, 20, 1, ?, "
                                "(%1 + n.i - 1) % 1000 FROM %2")
                     .arg(premierLot)
                     .arg(Serie(postgres, lots)),
                 {entete.valeurs[Colonne(entete, "SDES_NO_EMETTEUR")], entete.valeurs[Colonne(entete, "SDES_TYPE_FLUX")]});
    copier(QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"), QStringLiteral("SDES_CODE"),
           QStringList{QStringLiteral("SDES_CODE")} + entete.colonnes,
           {{QStringLiteral("SDES_CODE"), code},
            {QStringLiteral("SDES_DATFSE"), decaler("SDES_DATFSE")},
            {QStringLiteral("SDES_NOPATIENT"), patient},
            {QStringLiteral("SDES_NOMPATIENT"), QStringLiteral("'NOM' || CAST(n.i % 5000 AS TEXT)")},
            {QStringLiteral("SDES_NOSECU"), QStringLiteral("CAST(1000000000000 + n.i % 5000 AS TEXT)")},
            {QStringLiteral("SDES_FSE_SIGNEE"), QStringLiteral("-1")},
            {QStringLiteral("SDES_NO_LOT"), si(QStringLiteral("%1 + (n.i - 1) / 20").arg(premierLot), QStringLiteral("0"))},
            {QStringLiteral("SDES_TRANSMISE"), si(QStringLiteral("-1"), QStringLiteral("0"))},
            {QStringLiteral("SDES_DATE_TRANS"), si(decaler("SDES_DATFSE"), QStringLiteral("NULL"))},
            {QStringLiteral("SDES_ARL"), si(QStringLiteral("-1"), QStringLiteral("0"))},
            {QStringLiteral("SDES_ACCEPTEE"), si(QStringLiteral("-1"), QStringLiteral("0"))}});
    copier(QStringLiteral("stockage_FSE"), QStringLiteral("SFSE_CODE_STOCK"), QStringLiteral("SFSE_CODE"),
           {QStringLiteral("SFSE_CODE_STOCK"), QStringLiteral("SFSE_SIGNEE"), QStringLiteral("SFSE_SSVBLOC")},
           {{QStringLiteral("SFSE_CODE_STOCK"), code}});
    copier(QStringLiteral("actes"), QStringLiteral("nofse"), QStringLiteral("ident"), acte.colonnes,
           {{QStringLiteral("NOFSE"), code},
            {QStringLiteral("DATEFSE"), decaler("DateFSE")},
            {QStringLiteral("IDPATIENT"), patient}});
    copier(QStringLiteral("paiements"), QStringLiteral("nofse"), QStringLiteral("identpaiement"), paiement.colonnes,
           {{QStringLiteral("NOFSE"), code},
            {QStringLiteral("IDENTPATIENT"), QStringLiteral("CAST(%1 AS TEXT)").arg(patient)},
            {QStringLiteral("DATEPAIEMENT"), decaler("datepaiement")},
            {QStringLiteral("DATEFDS"), decaler("datefds")},
            {QStringLiteral("DATEVISITE"), decaler("datevisite")}});
  }, {QStringLiteral("facturation"), QStringLiteral("envoi")});
  if (postgres) {
    // The counters past the keys written; the tables vacuumed and their
    // statistics gathered as the server's autovacuum does after such a load,
    // and the load checkpointed, so that neither runs during the measure.
    Compter(b, QStringLiteral("SELECT setval(pg_get_serial_sequence('stockage_des', 'sdes_code'), ?)"), {premier + n - 1});
    if (lots > 0)
      Compter(b, QStringLiteral("SELECT setval(pg_get_serial_sequence('envoi_lot', 'env_code'), ?)"),
              {premierLot + lots - 1});
    b.executer(QStringLiteral("VACUUM ANALYZE"));
    b.executer(QStringLiteral("CHECKPOINT"));
  }
  if (Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES")) != cible ||
      Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_FSE")) != groupesAvant + n * groupes ||
      Compter(b, QStringLiteral("SELECT COUNT(*) FROM actes")) != actesAvant + n * Lignes ||
      Compter(b, QStringLiteral("SELECT COUNT(*) FROM paiements")) != paiementsAvant + n ||
      Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES WHERE SDES_CODE >= ? AND SDES_NO_LOT > 0"),
              {premier}) != envoyees)
    Arreter(QStringLiteral("remplissage à %1 factures incomplet").arg(cible));
}

struct Mesure {
  qint64 factures = 0;  // stored before the measure
  double remplissage = 0;  // s, to fill the store up to `factures`
  double programme = 0, nu = 0, unSeul = 0;  // ms, all rounds
  double cpuProgramme = 0, cpuNu = 0, cpuUnSeul = 0;  // processor ms, all rounds
  double cpuServeur = 0;  // the server's process during the saves, ms, all rounds
  long attentes = 0, attentesNues = 0, preemptions = 0, preemptionsNues = 0;  // all rounds
  quint64 instructions = 0, instructionsNues = 0;
  qint64 tarifications = 0;  // the sheet's pricings during the saves
  qsizetype groupes = 0;
  // The save again with one of the data layer's mechanisms off, all rounds.
  struct Sans {
    const char* nom;
    double programme = 0, cpu = 0, cpuServeur = 0;  // ms
    quint64 instructions = 0;
  };
  std::vector<Sans> sans;
};

// The data layer's mechanisms weighed by the save without each: on a server
// all, on SQLite those it has.
std::vector<std::pair<const char*, data::BasesDonnees::Mecanismes>> MecanismesPeses(bool postgres) {
  std::vector<std::pair<const char*, data::BasesDonnees::Mecanismes>> m;
  data::BasesDonnees::Mecanismes sans;
  sans.lecturesGardees = false;
  m.emplace_back("lectures gardées", sans);
  sans = {};
  sans.interfacesNatives = false;
  m.emplace_back("interfaces natives", sans);
  if (!postgres) return m;
  sans = {};
  sans.lecturesAvancees = false;
  m.emplace_back("lectures avancées", sans);
  return m;
}

std::vector<Mesure> Mesurer(int feuilles, int tours, bool postgres, const std::vector<qint64>& tailles) {
  velorand::testing::TempWorkspace espace;
  velorand::testing::writeFile(espace.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" +
                                                                    espace.path("etc/sesam.ini") + "\n");
  velorand::testing::writeFile(espace.path("etc/vlsoin.ini"), "[options]\noprecu=4\n");
  velorand::testing::writeFile(espace.path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
  QElapsedTimer depuisReglages;
  depuisReglages.start();
  if (velorand::testing::lecteurDemo({"insert", "cps", "cps-medecin"}) != 0) Arreter(QStringLiteral("lecteur-demo"));

  invoice::test::Poste poste(QString::fromStdString(espace.root()), QString::fromStdString(velorand::testing::dossierLib()));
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
                 .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro)));
  // The act's reference rows, as a reference update leaves them.
  invoice::test::PoserReglesActe(b, QStringLiteral("C"));

  // The form priced as the program prices it, its pricings counted.
  qint64 tarifications = 0;
  ctx.services.feuille.tarification = [&tarifications](ContexteApplication& c, const caresheet::CasesFormulaire& cases,
                                                       const std::function<cards::rights::SourceDroits()>& source) {
    ++tarifications;
    return pricing::TarifierFeuille(c, cases, source);
  };
  caresheet::ModeleFormsoin modele;
  caresheet::ControleurFormsoin controleur(ctx, modele);
  controleur.ChargerParamFeuille();
  controleur.Load();
  controleur.Resize(QSize(12370, 10375));
  controleur.ChargerListeModesReglement();
  caresheet::ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3);
  cards::FormulaireCartesDonnees cartes(ctx.feuille);
  LectureSansCarte lecture;
  payments::BranchementFeuille branchement(ctx, controleur, cartes, lecture);
  const QString jour = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

  // One sheet typed: five lines of one act, bound and priced, paid in full.
  auto saisir = [&] {
    modele.definirTexte(QStringLiteral("datefds"), jour);
    for (int i = 0; i < Lignes; ++i) {
      sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(i)];
      l.datesaisie = QDate::currentDate().addDays(-i).toString(QStringLiteral("dd/MM/yyyy"));
      l.prestasaisie = QStringLiteral("C");
      controleur.AfficherLigneBrouillon(i, i);
    }
    controleur.RecalculerFeuille();
    modele.definirIndex(QStringLiteral("Comboreglement"), 1);
    modele.definirIndex(QStringLiteral("Combotiers"), 0);
    modele.definirValeur(QStringLiteral("fsevalid"), 1);
    modele.definirValeur(QStringLiteral("signature140(1)"), 1);
    modele.definirTexte(QStringLiteral("Montantregle"), caresheet::MontantLocal(ctx.feuille.facfse.mtdu));
  };

  // One save, its invoice checked stored whole: one more invoice, signed,
  // with its five acts, its payment row and as many groups as the first
  // one. Returns its number.
  QList<Ligne> entete, groupes, actes, paiements;
  // On a server of this machine, its process for the connection: the work
  // each side makes it do counts with the save's own.
  const qint64 processusServeur = postgres ? Compter(b, QStringLiteral("SELECT pg_backend_pid()")) : 0;
  auto enregistrer = [&](Mesure* m, qint64& ecoule) -> qint32 {
    // Numbers are never given twice: the new invoice is the one above the
    // highest before (read by key: a count of the store would sweep it and
    // its cache before each save).
    const qint64 avant = Compter(b, QStringLiteral("SELECT COALESCE(MAX(SDES_CODE), 0) FROM stockage_DES"));
    saisir();
    const std::size_t dites = poste.boites.questions().size();
    const quint64 instructions = b.instructionsExecutees();
    const double cpu = TempsProcesseur();
    const double cpuServeur = TempsProcessus(processusServeur);
    const qint64 tarificationsAvant = tarifications;
    const Bascules bascules = LireBascules();
    QElapsedTimer t;
    t.start();
    controleur.enregreg_Click();
    ecoule += t.nsecsElapsed();
    if (m) {
      const Bascules apres = LireBascules();
      m->attentes += apres.attentes - bascules.attentes;
      m->preemptions += apres.preemptions - bascules.preemptions;
      m->tarifications += tarifications - tarificationsAvant;
      m->cpuProgramme += TempsProcesseur() - cpu;
      m->cpuServeur += TempsProcessus(processusServeur) - cpuServeur;
      m->instructions += b.instructionsExecutees() - instructions;
    }
    if (Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES WHERE SDES_CODE > ?"), {avant}) != 1) {
      QStringList boites;
      for (std::size_t k = dites; k < poste.boites.questions().size(); ++k) boites << poste.boites.questions()[k].texte;
      Arreter(QStringLiteral("feuille non enregistrée : ") + boites.join(QStringLiteral(" | ")));
    }
    // The new sheet has forgotten its number: the last stored one.
    const qint32 numero =
        static_cast<qint32>(Compter(b, QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_CODE > ?"), {avant}));
    if (Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES WHERE SDES_CODE = ? AND SDES_FSE_SIGNEE <> 0"),
                {numero}) != 1 ||
        Compter(b, QStringLiteral("SELECT COUNT(*) FROM actes WHERE nofse = ?"), {numero}) != Lignes ||
        Compter(b, QStringLiteral("SELECT COUNT(*) FROM paiements WHERE nofse = ?"), {numero}) != 1 ||
        (!groupes.isEmpty() &&
         Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {numero}) !=
             groupes.size()))
      Arreter(QStringLiteral("facture %1 : signature, groupes, actes ou règlement manquant").arg(numero));
    return numero;
  };

  // The first save, off the clock: the model of the stored invoices.
  qint64 ignore = 0;
  const qint32 factureModele = enregistrer(nullptr, ignore);
  entete = Lire(b, QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"), QStringLiteral("SDES_CODE"), factureModele);
  groupes =
      Lire(b, QStringLiteral("stockage_FSE"), QStringLiteral("SFSE_CODE"), QStringLiteral("SFSE_CODE_STOCK"), factureModele);
  actes = Lire(b, QStringLiteral("actes"), QStringLiteral("ident"), QStringLiteral("nofse"), factureModele);
  paiements = Lire(b, QStringLiteral("paiements"), QStringLiteral("identpaiement"), QStringLiteral("nofse"), factureModele);
  if (entete.size() != 1 || groupes.isEmpty() || actes.size() != Lignes || paiements.size() != 1)
    Arreter(QStringLiteral("facture modèle %1 incomplète").arg(factureModele));

  // A settings file under two seconds old is read again at each check of
  // it (the service library checks one at every export): the measures start
  // once the workspace's files are older, as a practice's are.
  if (depuisReglages.elapsed() < 2100)
    std::this_thread::sleep_for(std::chrono::milliseconds(2100 - depuisReglages.elapsed()));
  std::vector<Mesure> mesures;
  const auto mecanismes = MecanismesPeses(postgres);
  for (const qint64 taille : tailles) {
  Mesure m;
  for (const auto& [nom, reglage] : mecanismes) m.sans.push_back({nom});
  QElapsedTimer remplissage;
  remplissage.start();
  Remplir(b, postgres, factureModele, entete[0], actes[0], paiements[0], groupes.size(), taille);
  m.remplissage = static_cast<double>(remplissage.elapsed()) / 1e3;
  m.factures = Compter(b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES"));
  double& programme = m.programme;
  double& nu = m.nu;
  for (int tour = 0; tour < tours; ++tour) {
    // The save.
    QElapsedTimer t;
    qint64 ecoule = 0;
    for (int i = 0; i < feuilles; ++i) enregistrer(&m, ecoule);
    programme += static_cast<double>(ecoule) / 1e6;
    // The save without each mechanism in turn.
    for (std::size_t k = 0; k < mecanismes.size(); ++k) {
      b.changerMecanismes(mecanismes[k].second);
      Mesure sansLui;
      qint64 ecouleSans = 0;
      for (int i = 0; i < feuilles; ++i) enregistrer(&sansLui, ecouleSans);
      b.changerMecanismes({});
      m.sans[k].programme += static_cast<double>(ecouleSans) / 1e6;
      m.sans[k].cpu += sansLui.cpuProgramme;
      m.sans[k].cpuServeur += sansLui.cpuServeur;
      m.sans[k].instructions += sansLui.instructions;
    }
    // The bare writes of the same rows in the save's two units: the invoice
    // stored with its number (header, unsigned groups, acts, payment), the
    // signing's rows (its group, the header's flags).
    // Their rows are those under numbers above the highest so far, counted
    // through the keys (counts of the whole store would sweep its cache).
    const qint64 avantCode = Compter(b, QStringLiteral("SELECT MAX(SDES_CODE) FROM stockage_DES"));
    auto compterApres = [&](const char* table, const char* cle, const char* condition = "") {
      return Compter(b, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > ?%3")
                            .arg(QLatin1String(table), QLatin1String(cle), QLatin1String(condition)),
                     {avantCode});
    };
    const int signee = Colonne(entete[0], "SDES_FSE_SIGNEE");
    // The header unsigned; on PostgreSQL under the sequence's number.
    Ligne tete = entete[0];
    tete.valeurs[signee] = 0;
    if (postgres) {
      tete.colonnes << QStringLiteral("SDES_CODE");
      tete.valeurs << 0;
    }
    const QString sequence = QStringLiteral("SELECT nextval(pg_get_serial_sequence('stockage_des', 'sdes_code'))");
    // On PostgreSQL the program sends each unit's writes as one statement
    // committing itself (their rows in one WITH, no BEGIN or COMMIT): the
    // bare writes the same rows the same way, each unit one round trip.
    QList<Ligne> nonSignes, signes;
    for (const Ligne& l : groupes)
      (l.valeurs[Colonne(l, "SFSE_SIGNEE")].toInt() != 0 ? signes : nonSignes) << l;
    // The rows of `lignes` as the program writes them: one INSERT a table,
    // its rows in one VALUES list, their text built once.
    auto texteEnBloc = [](const QString& table, const QList<Ligne>& lignes) {
      if (lignes.isEmpty()) return QString();
      QStringList rangs;
      for (const Ligne& l : lignes)
        rangs << u'(' + QStringList(l.colonnes.size(), QStringLiteral("?")).join(u',') + u')';
      return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, lignes.front().colonnes.join(u','), rangs.join(u','));
    };
    int etapes = 0;
    // "eN AS (INSERT INTO table (columns) VALUES (...), ...)" for `lignes`; "" when there are none.
    auto avec = [&](const QString& table, const QList<Ligne>& lignes) {
      if (lignes.isEmpty()) return QString();
      QStringList rangs;
      for (const Ligne& l : lignes)
        rangs << u'(' + QStringList(l.colonnes.size(), QStringLiteral("?")).join(u',') + u')';
      return QStringLiteral("e%1 AS (INSERT INTO %2 (%3) VALUES %4)")
          .arg(etapes++)
          .arg(table, lignes.front().colonnes.join(u','), rangs.join(u','));
    };
    // Each row's values, its invoice column given `code`.
    auto valeursDe = [](const QList<Ligne>& lignes, const char* colonne, qint32 code, QVariantList& v) {
      for (Ligne l : lignes) {
        l.valeurs[Colonne(l, colonne)] = code;
        v << l.valeurs;
      }
    };
    QSqlQuery stocker(b.connexion()), signer(b.connexion());
    if (postgres) {
      QStringList u1{avec(QStringLiteral("stockage_DES"), {tete}), avec(QStringLiteral("stockage_FSE"), nonSignes),
                     avec(QStringLiteral("actes"), actes), avec(QStringLiteral("paiements"), paiements)};
      u1.removeAll(QString());
      QStringList u2{avec(QStringLiteral("stockage_FSE"), signes),
                     QStringLiteral("e%1 AS (UPDATE stockage_DES SET SDES_FSE_SIGNEE = ?, SDES_REGROUP_LOT = ?, "
                                    "SDES_EMPLACEMENT_FACTURE = ? WHERE SDES_CODE = ?)")
                         .arg(etapes++)};
      u2.removeAll(QString());
      if (!stocker.prepare(QStringLiteral("WITH ") + u1.join(QStringLiteral(", ")) + QStringLiteral(" SELECT 1")) ||
          !signer.prepare(QStringLiteral("WITH ") + u2.join(QStringLiteral(", ")) + QStringLiteral(" SELECT 1")))
        Arreter(QStringLiteral("préparation nue : ") + stocker.lastError().text() + signer.lastError().text());
    }
    // SQLite: the texts of the bare rows, and their run under invoice `code`.
    const QString texteTete = Insertion(QStringLiteral("stockage_DES"), tete, true);
    const QString texteNonSignes = texteEnBloc(QStringLiteral("stockage_FSE"), nonSignes),
                  texteSignes = texteEnBloc(QStringLiteral("stockage_FSE"), signes),
                  texteActes = texteEnBloc(QStringLiteral("actes"), actes),
                  textePaiements = texteEnBloc(QStringLiteral("paiements"), paiements),
                  texteGroupes = texteEnBloc(QStringLiteral("stockage_FSE"), groupes),
                  texteEntete = Insertion(QStringLiteral("stockage_DES"), entete[0], true);
    auto inserer = [&](const QString& texte, const QList<Ligne>& lignes, const char* colonne, qint32 code) {
      if (lignes.isEmpty()) return;
      QVariantList v;
      valeursDe(lignes, colonne, code, v);
      b.executerPreparee(texte, v);
    };
    auto lancer = [](QSqlQuery& q, const QVariantList& v) {
      for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
      if (!q.exec()) Arreter(QStringLiteral("écriture nue : ") + q.lastError().text());
      q.finish();
    };
    double cpu = TempsProcesseur();
    const Bascules bascules = LireBascules();
    t.start();
    for (int i = 0; i < feuilles; ++i) {
      qint32 code = 0;
      if (postgres)
        // A sequence's number is given outside any transaction: the unit
        // sends it without BEGIN, as the program's reservation.
        b.enTransaction([&] {
          QSqlQuery q = b.executer(sequence);
          if (!q.next()) Arreter(QStringLiteral("numéro"));
          tete.valeurs.last() = q.value(0).toInt();
        }, {QStringLiteral("facturation")});
      if (postgres) {
        code = tete.valeurs.last().toInt();
        QVariantList v = tete.valeurs;
        valeursDe(nonSignes, "SFSE_CODE_STOCK", code, v);
        valeursDe(actes, "nofse", code, v);
        valeursDe(paiements, "nofse", code, v);
        lancer(stocker, v);
        v.clear();
        valeursDe(signes, "SFSE_CODE_STOCK", code, v);
        const Ligne& e = entete[0];
        v << e.valeurs[signee] << e.valeurs[Colonne(e, "SDES_REGROUP_LOT")] << e.valeurs[Colonne(e, "SDES_EMPLACEMENT_FACTURE")]
          << code;
        lancer(signer, v);
        // The sequence, then each unit one statement.
        m.instructionsNues += 3;
        continue;
      }
      b.enTransaction([&] {
        QSqlQuery& q = b.executerPreparee(texteTete, tete.valeurs);
        if (!q.next()) Arreter(QStringLiteral("en-tête"));
        code = q.value(0).toInt();
        q.finish();
        inserer(texteNonSignes, nonSignes, "SFSE_CODE_STOCK", code);
        inserer(texteActes, actes, "nofse", code);
        inserer(textePaiements, paiements, "nofse", code);
      }, {QStringLiteral("facturation")});
      b.enTransaction([&] {
        inserer(texteSignes, signes, "SFSE_CODE_STOCK", code);
        const Ligne& e = entete[0];
        b.executerPreparee(QStringLiteral("UPDATE stockage_DES SET SDES_FSE_SIGNEE = ?, SDES_REGROUP_LOT = ?, "
                                          "SDES_EMPLACEMENT_FACTURE = ? WHERE SDES_CODE = ?"),
                           {e.valeurs[signee], e.valeurs[Colonne(e, "SDES_REGROUP_LOT")],
                            e.valeurs[Colonne(e, "SDES_EMPLACEMENT_FACTURE")], code});
      }, {QStringLiteral("facturation")});
      // BEGIN and COMMIT of the two units, a statement a table in each, the header's flags.
      m.instructionsNues += 4 + 1 + !nonSignes.isEmpty() + !actes.isEmpty() + !paiements.isEmpty() + !signes.isEmpty() + 1;
    }
    nu += static_cast<double>(t.nsecsElapsed()) / 1e6;
    m.cpuNu += TempsProcesseur() - cpu;
    const Bascules apres = LireBascules();
    m.attentesNues += apres.attentes - bascules.attentes;
    m.preemptionsNues += apres.preemptions - bascules.preemptions;
    if (compterApres("stockage_DES", "SDES_CODE") != feuilles ||
        compterApres("stockage_FSE", "SFSE_CODE_STOCK") != feuilles * groupes.size() ||
        compterApres("actes", "nofse") != feuilles * Lignes ||
        compterApres("stockage_DES", "SDES_CODE", " AND SDES_FSE_SIGNEE = 0") != 0)
      Arreter(QStringLiteral("écritures nues incomplètes"));

    // The same rows in one unit a sheet: what the signing's commit costs
    // beside a single one.
    cpu = TempsProcesseur();
    t.start();
    for (int i = 0; i < feuilles; ++i) {
      b.enTransaction([&] {
        QSqlQuery& q = b.executerPreparee(texteEntete, entete[0].valeurs);
        if (!q.next()) Arreter(QStringLiteral("en-tête"));
        const qint32 code = q.value(0).toInt();
        q.finish();
        inserer(texteGroupes, groupes, "SFSE_CODE_STOCK", code);
        inserer(texteActes, actes, "nofse", code);
        inserer(textePaiements, paiements, "nofse", code);
      }, {QStringLiteral("facturation")});
    }
    m.unSeul += static_cast<double>(t.nsecsElapsed()) / 1e6;
    m.cpuUnSeul += TempsProcesseur() - cpu;
    if (compterApres("stockage_FSE", "SFSE_CODE_STOCK") != 2 * feuilles * groupes.size())
      Arreter(QStringLiteral("insertions en un commit incomplètes"));
  }
  m.groupes = groupes.size();
  mesures.push_back(m);
  }
  pricing::BrancherTarificationFeuille(ctx.services);  // the counter goes out of scope
  velorand::testing::lecteurDemo({"remove"});
  return mesures;
}

void Afficher(const char* moteur, const Mesure& m, int feuilles, int tours) {
  const double n = static_cast<double>(feuilles) * tours;
  std::printf("%s : %d feuilles de %d lignes x %d tours (%lld groupes par facture), %lld factures stockées avant "
              "(remplies en %.1f s)\n",
              moteur, feuilles, Lignes, tours, static_cast<long long>(m.groupes), static_cast<long long>(m.factures),
              m.remplissage);
  std::printf("  enregistrement      %10.3f ms/feuille (processeur %7.3f, serveur %6.3f)  %6.1f instructions/feuille, "
              "%.1f tarifications/feuille\n",
              m.programme / n, m.cpuProgramme / n, m.cpuServeur / n, static_cast<double>(m.instructions) / n,
              static_cast<double>(m.tarifications) / n);
  std::printf("  deux unités         %10.3f ms/feuille (processeur %7.3f)  %6.1f instructions/feuille\n", m.nu / n,
              m.cpuNu / n, static_cast<double>(m.instructionsNues) / n);
  std::printf("  rapport deux unités %10.2f (processeur %.2f) (objectif <= 2.0)\n", m.programme / m.nu,
              m.cpuProgramme / m.cpuNu);
  // Wall time less processor time: what each waits on, and how often.
  std::printf("  attente              enregistrement %.3f ms/feuille (%.1f attentes, %.1f préemptions), "
              "deux unités %.3f ms/feuille (%.1f attentes, %.1f préemptions)\n",
              (m.programme - m.cpuProgramme) / n, static_cast<double>(m.attentes) / n,
              static_cast<double>(m.preemptions) / n, (m.nu - m.cpuNu) / n, static_cast<double>(m.attentesNues) / n,
              static_cast<double>(m.preemptionsNues) / n);
  std::printf("  en un seul commit   %10.3f ms/feuille (processeur %7.3f), rapport %.2f (processeur %.2f)\n",
              m.unSeul / n, m.cpuUnSeul / n, m.programme / m.unSeul, m.cpuProgramme / m.cpuUnSeul);
  // What each mechanism spares the save: its time without it, less its own;
  // on a server the processor time of both processes, the steadier figure
  // on a loaded machine.
  const double cpuTotal = m.cpuProgramme + m.cpuServeur;
  for (const Mesure::Sans& s : m.sans)
    std::printf("  sans %-20s %7.3f ms/feuille (processeur %7.3f, serveur %6.3f)  %6.1f instructions/feuille : il vaut "
                "%+.0f %% de l'enregistrement (processeur %+.0f %%, avec le serveur %+.0f %%)\n",
                s.nom, s.programme / n, s.cpu / n, s.cpuServeur / n, static_cast<double>(s.instructions) / n,
                100.0 * (s.programme - m.programme) / m.programme, 100.0 * (s.cpu - m.cpuProgramme) / m.cpuProgramme,
                100.0 * (s.cpu + s.cpuServeur - cpuTotal) / cpuTotal);
}

// One line a size, then the processor time at each size against the first.
void AfficherTailles(const char* moteur, const std::vector<Mesure>& mesures, const std::vector<qint64>& tailles,
                     int feuilles, int tours) {
  const double n = static_cast<double>(feuilles) * tours;
  for (std::size_t k = 0; k < mesures.size(); ++k) {
    const Mesure& m = mesures[k];
    std::printf("%s : temps processeur par feuille à %lld factures : %.3f ms (mur %.3f), deux unités %.3f ms "
                "(mur %.3f), rapport processeur %.2f (mur %.2f), %.2f fois celui à %lld factures (deux unités : "
                "%.2f fois)\n",
                moteur, static_cast<long long>(tailles[k]), m.cpuProgramme / n, m.programme / n, m.cpuNu / n, m.nu / n,
                m.cpuProgramme / m.cpuNu, m.programme / m.nu, m.cpuProgramme / mesures[0].cpuProgramme,
                static_cast<long long>(tailles[0]), m.cpuNu / mesures[0].cpuNu);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int feuilles = argc > 1 ? std::atoi(argv[1]) : 200;
  const int tours = argc > 2 ? std::atoi(argv[2]) : 2;
  std::vector<qint64> tailles;
  bool tailleLue = true;
  for (const QString& t : QString::fromLocal8Bit(argc > 3 ? argv[3] : "0,10000,100000").split(u','))
    if (tailleLue) {
      tailles.push_back(t.trimmed().toLongLong(&tailleLue));
      tailleLue = tailleLue && tailles.back() >= 0 && tailles.back() < 10000000;
    }
  if (feuilles < 1 || tours < 1 || !tailleLue)
    Arreter(QStringLiteral("usage : bench_enregistrement [feuilles] [tours] [factures stockées avant chaque mesure, "
                           "en ordre croissant : 0,10000,100000]"));
  const QByteArray moteur = qgetenv("BENCH_MOTEUR");
  velorand::banc::Objectifs objectifs("bench_enregistrement");
  auto banc = [&](const char* nom, bool postgres) {
    const std::vector<Mesure> mesures = Mesurer(feuilles, tours, postgres, tailles);
    for (const Mesure& m : mesures) Afficher(nom, m, feuilles, tours);
    AfficherTailles(nom, mesures, tailles, feuilles, tours);
    for (std::size_t k = 0; k < mesures.size(); ++k) {
      const Mesure& m = mesures[k];
      const std::string ou = std::string(nom) + " at " + std::to_string(tailles[k]) + " stored";
      objectifs.auPlus("rapport deux unités, " + ou, m.programme / m.nu, 2.0);
      // Flat: the save's processor time grows no more than 1.25 times, or than the bare writes'.
      if (k > 0)
        objectifs.croissance("the save's processor time, " + ou + " against " + std::to_string(tailles[0]),
                             m.cpuProgramme / mesures[0].cpuProgramme, m.cpuNu / mesures[0].cpuNu);
    }
  };
  if (moteur.isEmpty() || moteur == "sqlite") banc("SQLite", false);
  if (moteur.isEmpty() || moteur == "postgres") {
    if (QFile::exists(QString::fromStdString(velorand::testing::dossierServeursEssai() + "/postgres/env")))
      banc("PostgreSQL", true);
    else
      std::printf("PostgreSQL : pas de serveur de test (scripts/testservers/postgres-start %s/postgres)\n",
                  velorand::testing::dossierServeursEssai().c_str());
  }
  return objectifs.fin();
}
