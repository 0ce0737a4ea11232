// test-servers: postgres
// The rate rules by category and regime: one table of rate requests and what
// each rule answers (rate, complementary rate, justification, status), with
// the write-backs of the regime and of the working values.
#include "taux_test.h"

#include "pricing/taux_regles.h"

using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

using Regle = int (*)(ContexteTaux&, DemandeTaux&);

// One row is one request and its expected answer. Rows are filled by position, so a new field
// belongs at the end with a default value; placed earlier, it would shift the numbers of the
// existing rows.
struct Cas {
  const char* nom;
  Regle regle;
  int regime;
  const char* categorie;
  const char* couverture;
  const char* ald;
  const char* acte;
  int specialite;
  // A complementary rate of -3 means that the rule did not touch it, while 0 means that it wrote
  // 0. A rate of -1 is an answer too: the act is not reimbursed.
  int taux, complementaire, justification, statut;
  // Set in one row, where the search in any regime writes 99 back into the request.
  int regimeApres = -1;              // -1: the request's regime unchanged
  int regimetaux = 0;                // working values after the rule (set before it: 0 and "")
  const char* couverturetaux = "";
};

class ReglesTaux : public BaseTaux {
 protected:
  void SetUp() override {
    // Must come first: it empties the rate table so that the rows below are the only ones a lookup
    // can find. Their rates are mostly different from one another, so the result shows which row
    // was read.
    viderTaux();
    taux(7, "R", "00711", 100, 4);
    // A decoy: the rule for speciality 19 must answer 0 without a lookup, and 55 would reveal that
    // the table had been read.
    taux(7, "R", "00708", 55, 0);
    // Found through coverage 40705 with flag O: the rule drops the leading 4, looks up 00705 and
    // returns 77 with justification 4.
    taux(7, "R", "00705", 77, 4, t("O"));
    taux(1, "R", "00100", 70, 0);
    taux(1, "A", "00100", 60, 0);
    // Another decoy: regime 5 in category A is looked up as regime 1, so 60 is expected and 33
    // would mean that the regime was not replaced.
    taux(5, "A", "00100", 33, 0);
    // Regime 11 must read this row and give 44. Regime 12 has no row of its own and ends on the 66
    // of regime 1.
    taux(11, "H", "00100", 44, 0);
    taux(1, "H", "00100", 66, 0);
    taux(1, "R", "00102", 100, 5);
    taux(1, "R", "00104", 100, 5);
    // 98 instead of the 100 of category R, so that the redirection of 00409 to 00104 is seen to
    // keep category H.
    taux(1, "H", "00104", 98, 5);
    taux(1, "H", "00110", 50, 0);
    // The theoretical rates. C has none here, which is what makes coverage 00403 fail with -8 in
    // the regime 4 table.
    prestadiv("K", 70.0);
    prestadiv("AMI", 60.0);
    prestadiv("PH7", 65.0);
    // The first argument is the list and the second its member: speciality 19 is in T20X list 4,
    // speciality 7 in list 1. The T21X lists below hold act codes in the same way.
    t20x(4, 19);
    t20x(1, 7);
    t21x(5, "SC");
    t21x(8, "AMI");
  }

  void verifier(const Cas& c) {
    SCOPED_TRACE(c.nom);
    // The context is shared by all the rows of a table. Without this reset, the 1 and 00102 left
    // by a redirected row would show up in the checks of the next one.
    ctx.regimetaux = 0;
    ctx.couverturetaux.clear();
    DemandeTaux d = demande(c.regime, c.categorie, c.couverture, c.ald, c.acte, c.specialite);
    d.tauxComplementaire = -3;  // the rules that do not write it leave it
    // The rule runs here, before the other checks, because it changes both the request and the
    // context that they read.
    EXPECT_EQ(c.regle(ctx, d), c.statut);
    EXPECT_EQ(d.taux, c.taux);
    EXPECT_EQ(d.tauxComplementaire, c.complementaire);
    EXPECT_EQ(d.justification, c.justification);
    EXPECT_EQ(d.regime, c.regimeApres < 0 ? c.regime : c.regimeApres);
    EXPECT_EQ(ctx.regimetaux, c.regimetaux);
    EXPECT_EQ(ctx.couverturetaux, QString::fromLatin1(c.couverturetaux));
  }
};

}  // namespace

TEST_P(ReglesTaux, ReglesGeneralesEtRegime9) {
  // In the regime 7 rows status 1 means that the rate came from the table, and 0 that the rule
  // fixed it itself: 00711 gives 100 by lookup with flag O, but 90 with N. That does not hold for
  // regime 9, where fixed rates mostly return 1. There the main and complementary rates share the
  // cost and add up to 100, as in 70 and 30, 75 and 25, or 65 and 35. Coverage 20900 needs the
  // flag and gives -12 when it is empty.
  const Cas cas[] = {
      {"R 7 spé 19 00708 N: 0, no lookup", TauxCategorieR, 7, "R", "00708", "N", "C", 19, 0, -3, 0, 0},
      {"R 7 spé 1 00711 O: lookup", TauxCategorieR, 7, "R", "00711", "O", "C", 1, 100, -3, 4, 1},
      {"R 7 spé 1 00711 N: 90", TauxCategorieR, 7, "R", "00711", "N", "C", 1, 90, -3, 0, 0},
      {"R 7 spé 1 00714 N: not reimbursed", TauxCategorieR, 7, "R", "00714", "N", "C", 1, -1, -3, 0, 0},
      {"R 7 spé 36 40705 N: 100", TauxCategorieR, 7, "R", "40705", "N", "C", 36, 100, -3, 0, 0},
      {"R 7 spé 36 40705 O: lookup of 00705", TauxCategorieR, 7, "R", "40705", "O", "C", 36, 77, -3, 4, 1},
      {"R 7 spé 5 00100: any regime", TauxCategorieR, 7, "R", "00100", "N", "C", 5, 70, -3, 0, 1, 99},
      {"R 11: nothing", TauxCategorieR, 11, "R", "00100", "N", "C", 1, 0, -3, 0, 0},
      {"A 5: looked up as regime 1", TauxCategorieA, 5, "A", "00100", "N", "AMI", 24, 60, -3, 0, 1},
      {"A 11: nothing", TauxCategorieA, 11, "A", "00100", "N", "AMI", 24, 0, -3, 0, 0},
      {"H 11: its own regime", TauxCategorieH, 11, "H", "00100", "N", "PH7", 50, 44, -3, 0, 1},
      {"H 12: regime 1", TauxCategorieH, 12, "H", "00100", "N", "PH7", 50, 66, -3, 0, 1},
      {"H 9 20900 no flag", TauxCategorieH, 9, "H", "20900", "", "PH7", 50, 0, -3, 0, -12},
      {"H 9 20900 O", TauxCategorieH, 9, "H", "20900", "O", "PH7", 50, 100, -3, 4, 1},
      {"H 9 00900 B", TauxCategorieH, 9, "H", "00900", "N", "B", 50, 70, 30, 0, 1},
      {"H 9 00900 PHN", TauxCategorieH, 9, "H", "00900", "N", "PHN", 50, -1, 0, 0, 1},
      {"H 9 00900 other act", TauxCategorieH, 9, "H", "00900", "N", "XYZ", 50, 75, 25, 0, 1},
      {"H 9 00902 PH4", TauxCategorieH, 9, "H", "00902", "N", "PH4", 50, 65, 35, 5, 1},
      {"H 9 00950", TauxCategorieH, 9, "H", "00950", "N", "PH4", 50, 0, -3, 0, -7},
      {"R 9 00900 spé T20X 4, HN in no list", TauxCategorieRRegime9, 9, "R", "00900", "N", "HN", 19, -1, 0, 0, 1},
      {"R 9 00900 spé T20X 4, act in T21X 5", TauxCategorieRRegime9, 9, "R", "00900", "N", "SC", 19, 100, 0, 0, 1},
      {"R 9 00900 spé T20X 4, other act", TauxCategorieRRegime9, 9, "R", "00900", "N", "C", 19, 65, 35, 0, 1},
      {"R 9 00900 other spé", TauxCategorieRRegime9, 9, "R", "00900", "N", "C", 1, 75, 25, 0, 1},
      {"R 9 00903", TauxCategorieRRegime9, 9, "R", "00903", "N", "C", 1, 100, 0, 5, 1},
      {"R 9 10900 O", TauxCategorieRRegime9, 9, "R", "10900", "O", "C", 1, 100, 0, 4, 1},
      {"A 9 00900 act in T21X 8", TauxCategorieARegime9, 9, "A", "00900", "N", "AMI", 24, 100, 0, 0, 0},
      {"A 9 00900 HN", TauxCategorieARegime9, 9, "A", "00900", "N", "HN", 24, -1, 0, 0, 1},
      {"A 9 00900 other", TauxCategorieARegime9, 9, "A", "00900", "N", "AMK", 26, 75, 25, 0, 1},
      // The ALD digit of 01600 is 0 (five-digit form): the situation 1600 is
      // not handled, whatever the flag.
      {"R 9 01600 N", TauxCategorieRRegime9, 9, "R", "01600", "N", "C", 1, 0, 0, 0, -7},
      {"R 9 01600 O", TauxCategorieRRegime9, 9, "R", "01600", "O", "C", 1, 0, 0, 0, -7},
      {"R 9 01600 no flag", TauxCategorieRRegime9, 9, "R", "01600", "", "C", 1, 0, 0, 0, -7},
      {"A 9 01600 O", TauxCategorieARegime9, 9, "A", "01600", "O", "AMI", 24, 0, 0, 0, -7},
  };
  // verifier resets the context for each row, so the order of the rows does not matter and a
  // failing row does not stop the others.
  for (const Cas& c : cas) verifier(c);
}

TEST_P(ReglesTaux, Regimes4Et5) {
  // Rows ending in -1, 1 and a code are redirections: 00406 is looked up as regime 1 with 00102,
  // gives 100 with justification 5, and leaves 4 in the request. The two regime 5 rows that go
  // through the R rule read regime 1 as well, 50 for 00110 and 66 for 00100, but leave the working
  // values alone. For 00410 in category H the act decides the rate: 80 for B, 75 for PH4 and 100
  // for AMI, each with justification 9.
  const Cas cas[] = {
      {"R 4 00406 N: regime 1 00102", TauxCategorieRRegime4, 4, "R", "00406", "N", "C", 1, 100, -3, 5, 1, -1, 1, "00102"},
      {"R 4 20406 O", TauxCategorieRRegime4, 4, "R", "20406", "O", "C", 1, 100, -3, 4, 1},
      {"R 4 20406 no flag", TauxCategorieRRegime4, 4, "R", "20406", "", "C", 1, 0, -3, 0, -12},
      {"R 4 40401: situation 0401, theoretical", TauxCategorieRRegime4, 4, "R", "40401", "N", "K", 1, 70, -3, 0, 1},
      {"R 4 40401 spé in T20X 1", TauxCategorieRRegime4, 4, "R", "40401", "N", "K", 7, 100, -3, 0, 1},
      {"R 4 70401", TauxCategorieRRegime4, 4, "R", "70401", "N", "K", 1, 0, -3, 0, -7},
      {"R 4 0400 HN", TauxCategorieRRegime4, 4, "R", "00400", "N", "HN", 1, 0, -3, 0, 1},
      {"R 4 0400 other", TauxCategorieRRegime4, 4, "R", "00400", "N", "C", 1, 75, -3, 0, 1},
      {"R 4 0410: 00104", TauxCategorieRRegime4, 4, "R", "00410", "N", "C", 1, 100, -3, 5, 1, -1, 1, "00104"},
      {"R 4 0403 no prestadiv row", TauxCategorieRRegime4, 4, "R", "00403", "N", "C", 1, 0, -3, 0, -8},
      {"R 4 0499", TauxCategorieRRegime4, 4, "R", "00499", "N", "C", 1, 0, -3, 0, -7},
      {"A 4 0400 act in T21X 8", TauxCategorieARegime4, 4, "A", "00400", "N", "AMI", 24, 100, -3, 0, 1},
      {"A 4 0402", TauxCategorieARegime4, 4, "A", "00402", "N", "AMK", 26, 100, -3, 0, 1},
      {"A 4 0401 without prescriber", TauxCategorieARegime4, 4, "A", "00401", "N", "AMI", 24, 60, -3, 0, 1},
      {"H 4 0410 B", TauxCategorieHRegime4, 4, "H", "00410", "N", "B", 50, 80, -3, 9, 1},
      {"H 4 0410 PH4", TauxCategorieHRegime4, 4, "H", "00410", "N", "PH4", 50, 75, -3, 9, 1},
      {"H 4 0410 AMI", TauxCategorieHRegime4, 4, "H", "00410", "N", "AMI", 50, 100, -3, 9, 1},
      {"H 4 0402 B", TauxCategorieHRegime4, 4, "H", "00402", "N", "B", 50, 100, -3, 0, 1},
      {"H 4 0400 B", TauxCategorieHRegime4, 4, "H", "00400", "N", "B", 50, 75, -3, 0, 1},
      {"H 4 0400 LUN", TauxCategorieHRegime4, 4, "H", "00400", "N", "LUN", 50, 100, -3, 0, 1},
      {"H 4 0411 PH7", TauxCategorieHRegime4, 4, "H", "00411", "N", "PH7", 50, 75, -3, 5, 1},
      {"H 4 0409: 00104", TauxCategorieHRegime4, 4, "H", "00409", "N", "PH7", 50, 98, -3, 5, 1, -1, 1, "00104"},
      {"H 4 0401 not a specialist prescriber", TauxCategorieHRegime4, 4, "H", "00401", "N", "PH7", 50, 65, -3, 0, 1},
      {"H 5 00550 not RATP", TauxCategorieHRegime5, 5, "H", "00550", "N", "PH7", 50, -1, -3, 0, 1},
      {"H 5 10550 O", TauxCategorieHRegime5, 5, "H", "10550", "O", "PH7", 50, 100, -3, 4, 1},
      {"H 5 40550: nothing", TauxCategorieHRegime5, 5, "H", "40550", "N", "PH7", 50, 0, -3, 0, 0},
      {"H 5 00500 O", TauxCategorieHRegime5, 5, "H", "00500", "O", "PH7", 50, 100, -3, 4, 1},
      {"H 5 00500 N: theoretical", TauxCategorieHRegime5, 5, "H", "00500", "N", "PH7", 50, 65, -3, 0, 1},
      {"H 5 00510: R rule, regime 1, 00110", TauxCategorieHRegime5, 5, "H", "00510", "N", "PH7", 50, 50, -3, 0, 1},
      {"H 5 00560: R rule, regime 1, 00100", TauxCategorieHRegime5, 5, "H", "00560", "N", "PH7", 50, 66, -3, 0, 1},
  };
  for (const Cas& c : cas) verifier(c);
}

// These rules also depend on boxes of the sheet, which the table of requests cannot express. The
// context reads feuille directly, so ticking a box takes effect at the next call.
TEST_P(ReglesTaux, CasesDuFormulaire) {
  {
    SCOPED_TRACE("A 4 0401, Prescription par Médecin SNCF ticked");
    // The same request without the box gives the theoretical 60 of AMI with justification 0, as in
    // the regime 4 table.
    feuille.prescriptionsncf = true;
    DemandeTaux d = demande(4, "A", "00401", "N", "AMI", 24);
    EXPECT_EQ(TauxCategorieARegime4(ctx, d), 1);
    EXPECT_EQ(d.taux, 100);
    EXPECT_EQ(d.justification, 6);
    // Unticked again, otherwise the next block would get its 100 from this box and not from the
    // prescriber's speciality.
    feuille.prescriptionsncf = false;
  }
  {
    SCOPED_TRACE("A 4 0401, the first entry of the prescriber list never counts");
    feuille.indexspeciaprescrip = 0;
    // Speciality 7 would qualify for 100, but index 0 cancels it and the rate stays at 60. With
    // index 2 below, the same speciality gives 100 and justification 6.
    feuille.speciaprescrip = 7;  // in T20X list 1
    DemandeTaux d = demande(4, "A", "00401", "N", "AMI", 24);
    EXPECT_EQ(TauxCategorieARegime4(ctx, d), 1);
    EXPECT_EQ(d.taux, 60);
    EXPECT_EQ(d.justification, 0);
    feuille.indexspeciaprescrip = 2;
    // The request is built again because the first call has written its answer into it.
    d = demande(4, "A", "00401", "N", "AMI", 24);
    EXPECT_EQ(TauxCategorieARegime4(ctx, d), 1);
    EXPECT_EQ(d.taux, 100);
    EXPECT_EQ(d.justification, 6);
  }
  {
    SCOPED_TRACE("H 4 0401 specialist prescriber");
    // Raises PH7 from its theoretical 65 to 100.
    feuille.prescripteurspecialiste = true;
    DemandeTaux d = demande(4, "H", "00401", "N", "PH7", 50);
    EXPECT_EQ(TauxCategorieHRegime4(ctx, d), 1);
    EXPECT_EQ(d.taux, 100);
  }
  {
    SCOPED_TRACE("H 5 00550, RATP prescriber");
    // Without this box the same request is not reimbursed and answers -1. With it, the theoretical
    // 65 of PH7 applies.
    feuille.prescripteurouvreratp = true;
    DemandeTaux d = demande(5, "H", "00550", "N", "PH7", 50);
    EXPECT_EQ(TauxCategorieHRegime5(ctx, d), 1);
    EXPECT_EQ(d.taux, 65);
  }
}

// A code made of digits is brought to the requested width: 00900 at 4 loses a zero, 900 at 5 gains
// two, and 01600 at 4 becomes 1600, the form in which the regime 9 situation is named. A code
// containing a letter, or an empty one, is returned as it is.
TEST(FormatCouverture, CodesDeChiffres) {
  EXPECT_EQ(FormatCouverture(QStringLiteral("00900"), 4), QStringLiteral("0900"));
  EXPECT_EQ(FormatCouverture(QStringLiteral("01600"), 4), QStringLiteral("1600"));
  EXPECT_EQ(FormatCouverture(QStringLiteral("01600"), 5), QStringLiteral("01600"));
  EXPECT_EQ(FormatCouverture(QStringLiteral("900"), 5), QStringLiteral("00900"));
  EXPECT_EQ(FormatCouverture(QStringLiteral("0A900"), 5), QStringLiteral("0A900"));
  EXPECT_EQ(FormatCouverture(QString(), 5), QString());
}

// Only the TEST_P cases are repeated per engine. FormatCouverture is a plain TEST without a
// database and runs once.
INSTANTIATE_TEST_SUITE_P(Moteurs, ReglesTaux,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
