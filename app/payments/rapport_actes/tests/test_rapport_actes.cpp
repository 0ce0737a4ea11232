// The report of a saved sheet to the practice program's patient file,
// against a small practice database (SQLite) and settings file made here:
// the patient found by birth date or as the patient open in that program,
// homonyms, no row today, accents and punctuation in names, the missing
// links, and a database locked by the other program, said in French.
#include "../../../data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/espace.h"
#include "common/profil.h"
#include "payments/rapport_actes/rapport_actes.h"

#include <QDir>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::payments::rapport;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// A fixed day handed to ReporterActes as today, so the tests that use it do not depend on the
// clock.
const QDate Jour(2026, 5, 4);

// Gives each test a fresh main database whose one added practitioner leads to a settings file,
// which leads to a small practice database. The helpers fill and read that second database through
// a short-lived connection named "pratique", closed again before the code under test opens its
// own.
class Dossier : public ::testing::Test {
 public:  // the case tables set the base up through it
  void SetUp() override {
    // The expected prices carry the French decimal comma; TearDown puts the C locale back for the
    // tests that follow.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    b = std::make_unique<data::test::BasesDeTest>(data::Moteur::SQLite);
    espace.racine = QString::fromStdString(b->espace().root());
    QSqlQuery q = (*b)->executer(S("INSERT INTO praticien (noidentfac, nomps, chefini) VALUES ('12345678', 'DEMO', "
                                   "'C:\\orvomed\\orvom32.ini') RETURNING idps"));
    ASSERT_TRUE(q.next());
    idps = q.value(0).toInt();
    QDir(espace.racine).mkpath(S("orvomed"));
    ini = espace.racine + S("/orvomed/orvom32.ini");
    base = espace.racine + S("/orvomed/dossiers.db");
    // The path is stored in the Windows form the other program would use, while `base` is the same
    // file under the test root, so the tests also go through the mapping of espace.chemin.
    EcrireTexte(ini, "path", "mdb", S("C:\\orvomed\\dossiers.db"));
    // Opening the connection creates the file as well. Without it every report would stop at the
    // file check.
    Executer({S("CREATE TABLE patient (identifiant INTEGER, nom TEXT, prenom TEXT, dnaiss DATE)"),
              S("CREATE TABLE consultation (identifiant INTEGER, date DATE, actes TEXT, prix TEXT)")});
    feuille = {S("DUPONT"), S("JEANNE"), S("19690115"), {S("C"), S("K 5")}, Montant::DepuisCentimes(4000), Jour};
  }
  void TearDown() override {
    // Executer returns early when an ASSERT fails, which leaves the connection registered; it is
    // removed here in that case.
    QSqlDatabase::removeDatabase(S("pratique"));
    b.reset();
    QLocale::setDefault(QLocale::c());
  }
  // Statements run on the practice database, as the other program would.
  void Executer(const QStringList& sql) {
    {
      // The inner block destroys the handle and the queries before removeDatabase, as Qt requires.
      QSqlDatabase db = QSqlDatabase::addDatabase(S("QSQLITE"), S("pratique"));
      db.setDatabaseName(base);
      ASSERT_TRUE(db.open());
      for (const QString& s : sql) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString() << " " << s.toStdString();
      }
    }
    QSqlDatabase::removeDatabase(S("pratique"));
  }
  void Patient(int id, const char* nom, const char* prenom, const char* naissance) {
    // Quotes are doubled in the name only, for names such as N'GUYEN. The three texts are filled
    // in by one arg call, so a % inside one of them is not taken for a placeholder.
    Executer({S("INSERT INTO patient VALUES (%1, '%2', '%3', '%4')").arg(id).arg(S(nom).replace(u'\'', S("''")), S(prenom), S(naissance))});
  }
  void Consultation(int id, const QString& date, const char* actes, const char* prix) {
    // A null pointer is stored as SQL NULL and "" as an empty text, two states the report has to
    // treat alike.
    Executer({S("INSERT INTO consultation VALUES (%1, '%2', %3, %4)")
                  .arg(id)
                  .arg(date, actes ? u'\'' + S(actes) + u'\'' : S("NULL"), prix ? u'\'' + S(prix) + u'\'' : S("NULL"))});
  }
  // The consultation rows as "id|date|actes|prix", in table order.
  QStringList Consultations() {
    QStringList l;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(S("QSQLITE"), S("pratique"));
      db.setDatabaseName(base);
      EXPECT_TRUE(db.open());
      // Rows come back in the order of insertion, which the expected lists rely on. NULL shows as
      // an empty field, just like an empty text.
      QSqlQuery q(S("SELECT identifiant, date, actes, prix FROM consultation ORDER BY rowid"), db);
      while (q.next())
        l << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                 .join(u'|');
    }
    QSqlDatabase::removeDatabase(S("pratique"));
    return l;
  }
  // Waits 100 ms for a lock instead of the default 2000, to keep the locked case short.
  Rapport Reporter() { return ReporterActes(**b, espace, idps, feuille, 100); }

  std::unique_ptr<data::test::BasesDeTest> b;
  EspaceTravail espace;
  qint32 idps = 0;
  QString ini, base;
  FeuilleAReporter feuille;
};

// The same day as Jour in the form the rows store; the two must change together.
const QString Aujourdhui = S("2026-05-04");

// The birth date picks patient 1 over the namesake. Of that patient's three rows, the one of the
// day before is passed over and the one with a time matches first. Its "C" becomes "C C K 5 ",
// trailing space included, and its "23,00" becomes "23,00 / 40,00".
TEST_F(Dossier, TrouveParDateDeNaissance) {
  Patient(1, "DUPONT", "JEANNE", "1969-01-15");
  Patient(2, "DUPONT", "JEANNE", "1970-01-15");  // same name, other birth date
  Consultation(1, S("2026-05-03"), "V", "20,00");
  Consultation(2, Aujourdhui, "", "");
  Consultation(1, Aujourdhui + S(" 09:30:00"), "C", "23,00");
  Consultation(1, Aujourdhui, "G", "25,00");  // only the first row of the day
  EXPECT_EQ(Reporter(), Rapport::Reporte);
  EXPECT_EQ(Consultations(), (QStringList{S("1|2026-05-03|V|20,00"), S("2|2026-05-04||"),
                                          S("1|2026-05-04 09:30:00|C C K 5 |23,00 / 40,00"),
                                          S("1|2026-05-04|G|25,00")}));
}

// Each case breaks one condition of the search and checks both the result and the untouched rows.
TEST_F(Dossier, RienEcritQuandLePatientOuLaLigneManque) {
  struct {
    const char* cas;
    std::function<void(Dossier&)> poser;
  } const table[] = {
      {"two homonyms", [](Dossier& d) {
         d.Patient(1, "DUPONT", "JEANNE", "1969-01-15");
         d.Patient(2, "Dupont", "Jeanne", "1969-01-15");
       }},
      {"no row today", [](Dossier& d) { d.Patient(1, "DUPONT", "JEANNE", "1969-01-15"); }},
      {"other first name", [](Dossier& d) { d.Patient(1, "DUPONT", "JEAN", "1969-01-15"); }},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.cas);
    // The cases share one fixture, so the rows of the previous case are cleared first.
    Executer({S("DELETE FROM patient"), S("DELETE FROM consultation")});
    t.poser(*this);
    // Today's row exists in every other case, so that only the patient search can be what stops
    // the report.
    if (std::string(t.cas) != "no row today") Consultation(1, Aujourdhui, "C", "23,00");
    Consultation(1, S("2026-05-03"), "V", "20,00");
    const QStringList avant = Consultations();
    EXPECT_EQ(Reporter(), Rapport::RienAFaire);
    EXPECT_EQ(Consultations(), avant);
  }
}

// DUPRES and MARTINEZ show that the whole name must match, not just its beginning, and DUPRA that
// a plain letter does not match another one. The "%" of the card stands for one character, like
// other punctuation.
TEST_F(Dossier, NomsAccentuesEtPonctuation) {
  struct {
    const char *carte, *dossier;
    bool correspond;
  } const table[] = {
      {"DUPRE", "Dupré", true},       {"HELENE", "HÉLÈNE", true},     {"FRANCOIS", "François", true},
      {"N GUYEN", "N'GUYEN", true},   {"JEAN PIERRE", "Jean-Pierre", true}, {"DUPRE", "DUPRES", false},
      {"DUPRE", "DUPRA", false},      {"MARTIN", "MARTINEZ", false},   {"100%", "100X", true},
  };
  for (const auto& t : table) EXPECT_EQ(NomCorrespond(S(t.carte), S(t.dossier)), t.correspond) << t.carte << " " << t.dossier;
  Patient(3, "Dupré", "Hélène", "1969-01-15");
  // NULL acts and price must give no leading space and no " / ".
  Consultation(3, Aujourdhui, nullptr, nullptr);
  feuille.nom = S("DUPRE");
  feuille.prenom = S("HELENE");
  EXPECT_EQ(Reporter(), Rapport::Reporte);
  EXPECT_EQ(Consultations(), QStringList{S("3|2026-05-04|C K 5 |40,00")});  // nothing before them
}

TEST_F(Dossier, SansDateDeNaissanceLePatientOuvertDansLeLogiciel) {
  Patient(7, "DUPONT", "JEANNE", "1969-01-15");
  Patient(8, "MARTIN", "PAUL", "1969-01-15");
  Consultation(7, Aujourdhui, "C", "23,00");
  Consultation(8, Aujourdhui, "C", "23,00");
  feuille.naissance = S("19690015");  // a lunar date: no date
  EXPECT_EQ(Reporter(), Rapport::RienAFaire);  // no patient open
  // Patient 8 exists and has a row today, so the name check alone refuses the report.
  EcrireTexte(ini, "dossier", "patient", S("8"));
  EXPECT_EQ(Reporter(), Rapport::RienAFaire);  // the open patient has another name
  EcrireTexte(ini, "dossier", "patient", S("7"));
  // 50 centimes are written ",50", without a zero before the comma.
  feuille.total = Montant::DepuisCentimes(50);
  EXPECT_EQ(Reporter(), Rapport::Reporte);
  EXPECT_EQ(Consultations(), (QStringList{S("7|2026-05-04|C C K 5 |23,00 / ,50"), S("8|2026-05-04|C|23,00")}));
}

TEST_F(Dossier, LiensManquants) {
  Patient(1, "DUPONT", "JEANNE", "1969-01-15");
  Consultation(1, Aujourdhui, "C", "23,00");
  const QStringList avant = Consultations();
  struct {
    const char* cas;
    std::function<void(Dossier&)> poser;
  } const table[] = {
      {"no practitioner row", [](Dossier& d) { d.idps += 100; }},
      {"empty chefini", [](Dossier& d) { (*d.b)->executer(S("UPDATE praticien SET chefini = NULL")); }},
      {"no settings file", [](Dossier& d) { (*d.b)->executer(S("UPDATE praticien SET chefini = 'C:\\autre\\orvom32.ini'")); }},
      {"no mdb", [](Dossier& d) { SupprimerCle(d.ini, "path", "mdb"); }},
      {"mdb naming no file", [](Dossier& d) { EcrireTexte(d.ini, "path", "mdb", S("C:\\orvomed\\absente.db")); }},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.cas);
    t.poser(*this);
    EXPECT_EQ(Reporter(), Rapport::RienAFaire);
    EXPECT_EQ(Consultations(), avant);
  }
  // SQLite creates a missing file when it opens it, so a file here would mean that the existence
  // check had been bypassed.
  EXPECT_FALSE(QFileInfo::exists(espace.racine + S("/orvomed/absente.db")));
}

TEST_F(Dossier, BaseVerrouilleeDiteEnFrancais) {
  // ReporterActesDossierPatient reads the clock itself, so this row needs the real date instead of
  // Jour.
  const QDate today = QDate::currentDate();
  Patient(1, "DUPONT", "JEANNE", "1969-01-15");
  Consultation(1, today.toString(Qt::ISODate), "C", "23,00");
  velorand::testing::ContexteEssai essai{b->poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.espace = espace;
  ctx.cartes.praticien.idpscourant = idps;
  BeneficiaireVitale ben;
  ben.nomusuel = S("DUPONT");
  ben.prenom = S("JEANNE");
  ben.naissance = S("19690115");
  ctx.cartes.vitale.benef = {ben};
  // Counted from 1: this is benef[0].
  ctx.cartes.benec = 1;
  ctx.feuille.saisiefse[0].prestasaisie = S("C");
  ctx.feuille.facfse.mttotal = Montant::DepuisCentimes(2500);

  // The other program holds the database.
  QSqlDatabase autre = QSqlDatabase::addDatabase(S("QSQLITE"), S("orvomed"));
  autre.setDatabaseName(base);
  ASSERT_TRUE(autre.open());
  QSqlQuery verrou(autre);
  // An exclusive transaction also keeps other connections from reading, so the report already
  // fails on its first SELECT.
  ASSERT_TRUE(verrou.exec(S("BEGIN EXCLUSIVE")));
  // The same lock is seen at both levels: ReporterActes raises, while the outer function returns
  // false and shows one box.
  EXPECT_THROW(Reporter(), Erreur);
  EXPECT_FALSE(ReporterActesDossierPatient(ctx, 100));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(
      S("Les actes de la feuille de soins n'ont pas pu être reportés dans le dossier du patient : la base de "
        "données du dossier patient ") + base))
      << boites.questions()[0].texte.toStdString();
  verrou.exec(S("ROLLBACK"));
  // The query and then the handle are released before the connection is removed.
  verrou = QSqlQuery();
  autre.close();
  autre = QSqlDatabase();
  QSqlDatabase::removeDatabase(S("orvomed"));

  EXPECT_TRUE(ReporterActesDossierPatient(ctx, 100));
  // With the lock gone the same call succeeds: "C" and "23,00" become "C C " and "23,00 / 25,00".
  EXPECT_TRUE(Consultations()[0].endsWith(S("|C C |23,00 / 25,00")));
  // The acts of a line after a row that took a date and no act are reported too.
  ctx.feuille.saisiefse[1].datesaisie = S("11/03/2025");
  ctx.feuille.saisiefse[2].prestasaisie = S("K");
  EXPECT_TRUE(ReporterActesDossierPatient(ctx, 100));
  // This report adds a space and "C K " to "C C ", so the field now ends in " C K "; K would be
  // missing if the row without an act had ended the list.
  EXPECT_TRUE(Consultations()[0].contains(S(" C K |"))) << Consultations()[0].toStdString();
  // A beneficiary without card identity: nothing reported, nothing said.
  ctx.cartes.vitale.benef[0].nomusuel.clear();
  EXPECT_FALSE(ReporterActesDossierPatient(ctx, 100));
  ctx.cartes.benec = 0;
  EXPECT_FALSE(ReporterActesDossierPatient(ctx, 100));
  // Still the single box of the locked case: neither a success nor an absent identity shows one.
  EXPECT_EQ(boites.questions().size(), 1u);
}

}  // namespace
