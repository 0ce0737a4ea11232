// test-servers: postgres
// Travel allowances: the fee bounded by the regulated amount of prixdep, by
// category, speciality and code, on both engines.
#include "taux_test.h"

#include "common/erreur.h"
#include "pricing/deplacements.h"

using namespace velorand;
using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

// Pivot date of the tests: the speciality 1 row ends on this day and the speciality 21 row starts
// on it, so a single date exercises both inclusive bounds of validity.
const QDate kDate(2011, 3, 15);

// Gives each test the same small tariff table, whichever engine it runs on. The expected amounts
// are computed from these four rows, so changing one means recalculating the cases that use it.
class Deplacements : public BaseTaux {
 protected:
  Deplacements() {
    // Emptying the table first matters for the cases that expect no row, such as specialities 2
    // and 36, and prevents a leftover row from competing with those inserted below.
    b->executer(QStringLiteral("delete from prixdep"));
    //    specia, convention, zone, indemid, indemif, indemifa, prixik, prixikm, prixiks
    ligne(1, 1, 1, 10.0, 0.0, 0.0, 0.5, 0.75, 0.6, QDate(2000, 1, 1), kDate);
    ligne(21, 1, 1, 0.0, 7.5, 2.25, 0.5, 0.5, 0.5, kDate, QDate(2099, 1, 1));
    // The flat amount of 9.00 is filled in on purpose: ID for speciality 19 must still be refused,
    // which shows that the code, not a zero amount, decides.
    ligne(19, 1, 1, 9.0, 6.0, 0.0, 0.5, 0.5, 0.5);
    ligne(24, 1, 1, 0.0, 0.0, 2.25, 0.35, 0.5, 0.5);
  }

  // Dates go through valeurDate so that the connection supplies the form its engine expects. The
  // default period covers every date used here, so only rows that test validity pass their own.
  void ligne(int specia, int convention, int zone, double id, double ifr, double ifa, double ik, double ikm, double iks,
             const QDate& debut = QDate(2000, 1, 1), const QDate& fin = QDate(2099, 12, 31)) {
    b->executer(QStringLiteral("insert into prixdep (specia, convention, zonetarif, indemid, indemif, indemifa, prixik, "
                               "prixikm, prixiks, debutvalid, finvalid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {specia, convention, zone, id, ifr, ifa, ik, ikm, iks, b->valeurDate(debut), b->valeurDate(fin)});
  }
};

}  // namespace

TEST_P(Deplacements, BaseParCategorieEtCode) {
  // Amounts are held as text and converted by m(), which keeps the comparisons in decimal. The
  // entry base of 99 matches no computed result, so it reveals whether the base was left alone,
  // zeroed or replaced.
  struct Cas {
    const char* nom;
    const char* categorie;
    const char* specialite;
    const char* convention;
    const char* acte;
    int quantite;
    int denombrement;
    const char* paye;
    const char* baseEntree;
    int statut;
    const char* base;
  };
  // The result is the smaller of the fee and the tariff times the quantities. Nurse IFA gives 2.25
  // x 2 x 3 = 13.50 under a fee of 20, but 10.00 under a fee of 10; nurse IK gives 0.35 x 12 x 2 =
  // 8.40. Status -18 alone does not tell what happened to the base: a missing ID row zeroes it,
  // while an unpriced code leaves 99.
  const Cas cas[] = {
      {"ID fee above the flat amount", "R", "1", "1", "ID", 1, 1, "30", "99", 1, "10.00"},
      {"ID fee below", "R", "1", "1", "ID", 1, 1, "8", "99", 1, "8.00"},
      {"ID fee equal", "R", "1", "1", "ID", 1, 1, "10", "99", 1, "10.00"},
      {"ID outside the convention", "R", "1", "0", "ID", 1, 1, "30", "99", 1, "0.00"},
      {"ID convention 4", "R", "1", "4", "ID", 1, 1, "30", "99", -17, "0.00"},
      {"ID without a row", "R", "2", "1", "ID", 1, 1, "30", "99", -18, "0.00"},
      {"convention with a trailing blank", "R", "1", "1 ", "ID", 1, 1, "30", "99", 1, "10.00"},
      {"ID for speciality 19: not priced", "R", "19", "1", "ID", 1, 1, "30", "99", -18, "99.00"},
      {"IF for speciality 19", "R", "19", "1", "IF", 1, 1, "30", "99", 1, "6.00"},
      {"IF without a row keeps the base", "R", "36", "1", "IF", 1, 1, "30", "99", 0, "99.00"},
      {"IF for speciality 1: not priced", "R", "1", "1", "IF", 1, 1, "30", "99", -18, "99.00"},
      {"IFA speciality 21", "R", "21", "1", "IFA", 2, 1, "10", "99", 1, "4.50"},
      {"IK speciality 1, 12 km", "R", "1", "1", "IK", 12, 1, "10", "99", 1, "6.00"},
      {"IK fee below", "R", "1", "1", "IK", 12, 1, "5", "99", 1, "5.00"},
      {"IKM", "R", "1", "1", "IKM", 3, 1, "10", "99", 1, "2.25"},
      {"nurse IFA 2 x 3", "A", "24", "1", "IFA", 2, 3, "20", "99", 1, "13.50"},
      {"nurse IFA fee below", "A", "24", "1", "IFA", 2, 3, "10", "99", 1, "10.00"},
      {"nurse IFN: 4.00 x 1 x 2", "A", "24", "1", "IFN", 1, 2, "20", "99", 1, "8.00"},
      {"nurse IFS capped at the fee", "A", "24", "1", "IFS", 1, 2, "5", "99", 1, "5.00"},
      {"nurse IK 12 x 2 km", "A", "24", "1", "IK", 12, 2, "20", "99", 1, "8.40"},
      {"nurse other code", "A", "24", "1", "AMI", 1, 1, "20", "99", 0, "99.00"},
      {"laboratory", "B", "38", "1", "IK", 1, 1, "20", "99", -2, "99.00"},
      {"empty category", "", "1", "1", "ID", 1, 1, "20", "99", -2, "99.00"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // A new act for each case, because the calculation writes its result into base.
    ActeDeplacement a;
    a.date = kDate;
    a.categorie = QString::fromLatin1(c.categorie);
    a.specialite = QString::fromLatin1(c.specialite);
    a.convention = QString::fromLatin1(c.convention);
    a.acte = QString::fromLatin1(c.acte);
    a.zone = QStringLiteral("1");
    a.quantite = Decimal::Entier(c.quantite);
    a.denombrement = c.denombrement;
    a.montantPaye = m(c.paye);
    a.base = m(c.baseEntree);
    // Must run before the base is compared, since a.base is both input and output.
    EXPECT_EQ(CalculerIndemniteDeplacement(*b, QString(), a), c.statut);
    EXPECT_EQ(a.base, m(c.base));
  }
}

TEST_P(Deplacements, ValiditeEtCles) {
  ActeDeplacement a;
  a.categorie = QStringLiteral("R");
  a.specialite = QStringLiteral("1");
  a.convention = QStringLiteral("1");
  a.acte = QStringLiteral("ID");
  a.zone = QStringLiteral("1");
  a.montantPaye = m("30");
  a.date = kDate;
  EXPECT_EQ(CalculerIndemniteDeplacement(*b, QString(), a), 1) << "valid until the care date itself";
  // One day past the end of the speciality 1 row, so no tariff applies.
  a.date = kDate.addDays(1);
  EXPECT_EQ(CalculerIndemniteDeplacement(*b, QString(), a), -18);
  a.specialite = QStringLiteral("21");
  a.acte = QStringLiteral("IFA");
  a.quantite = Decimal::Entier(1);
  a.date = kDate;
  EXPECT_EQ(CalculerIndemniteDeplacement(*b, QString(), a), 1) << "valid from the care date itself";
  // Spliced into the query text, this condition would match rows; the expected -18 requires it to
  // match none.
  a.zone = QStringLiteral("1 or 1=1");
  EXPECT_EQ(CalculerIndemniteDeplacement(*b, QString(), a), -18) << "a zone that is not a number matches no row";
  // An unacceptable second argument must raise Erreur, not come back as a negative status.
  EXPECT_THROW(CalculerIndemniteDeplacement(*b, QStringLiteral("x where 1=1"), a), Erreur);
}

// Without this instantiation the TEST_P bodies would not run; it repeats each of them once per
// engine.
INSTANTIATE_TEST_SUITE_P(Moteurs, Deplacements,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
