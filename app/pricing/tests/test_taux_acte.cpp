// test-servers: postgres
// The AMO rate of an NGAP act: the input checks, the
// accident/maternity/free-care stage, the base rate and its write-backs in
// degraded mode, the special act codes, and the arbitration.
#include "taux_test.h"

#include "pricing/taux_acte.h"

using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

// Each TEST_P of this fixture runs once per engine named in the instantiation at the end, so a
// rate must come out the same from both databases. The tests share ctx, which reads the sheet held
// in feuille.
class TauxActe : public BaseTaux {
 protected:
  void SetUp() override {
    // PHN, HN and PAV are declared here but get no prestadiv row below, so they are known acts
    // without a theoretical rate. A code missing from this list, such as XYZ, ends with status -9
    // instead.
    for (const char* code : {"C", "K", "PHN", "HN", "PAV", "B", "AMI", "AMK", "PH7"}) prestation(code);
    prestadiv("C", 70.0);
    prestadiv("K", 70.0);
    prestadiv("AMI", 60.0);
    prestadiv("AMK", 60.0);
    prestadiv("B", 60.0);
    prestadiv("PH7", 65.0);
    // The value O makes the shared sheet an electronic one. Tests of a paper sheet start from a
    // default SituationFeuille instead of this member.
    feuille.fsevalid = QStringLiteral("O");
    feuille.dateAlignementAMPI = QDate(2001, 1, 1);
  }

  // Builds an act that passes the date checks: prescribed five days before it is performed, with
  // the sheet and the last act on the same day. The text dates and the QDate values describe the
  // same day and should be changed together. Rate and justification stay at their defaults, so a
  // test that needs an entry value sets it afterwards.
  ActeNGAP acte(int regime, const char* categorie, const char* specialite, const char* couverture, const char* ald,
                const char* code) {
    ActeNGAP a;
    a.regime = regime;
    a.categorie = QString::fromLatin1(categorie);
    a.specialite = QString::fromLatin1(specialite);
    a.couverture = QString::fromLatin1(couverture);
    a.ald = QString::fromLatin1(ald);
    a.accident = QStringLiteral("N");
    a.dateActe = QStringLiteral("15/03/2011");
    a.datePrescription = QStringLiteral("10/03/2011");
    a.dateFeuille = QDate(2011, 3, 15);
    a.dateDernierActe = QDate(2011, 3, 15);
    a.acte = QString::fromLatin1(code);
    a.coefficient = 1;
    return a;
  }
};

struct Resultat {
  int statut, taux, justification;
};

// The act is taken by reference because the computation writes into it. Besides the three values
// returned here, a test can then read the regime, the coverage or the complementary rate from the
// same act.
Resultat calculer(ContexteTaux& ctx, ActeNGAP& a) {
  const int statut = TauxAMOActeNGAP(ctx, a);
  return {statut, a.taux, a.justification};
}

// EXPECT rather than ASSERT, so one wrong case reports status, rate and justification together.
// Failures point to these lines, which is why each caller sets a SCOPED_TRACE to name its case.
void attendu(const Resultat& r, int statut, int taux, int justification) {
  EXPECT_EQ(r.statut, statut);
  EXPECT_EQ(r.taux, taux);
  EXPECT_EQ(r.justification, justification);
}

}  // namespace

TEST_P(TauxActe, EntreesRefusees) {
  // The rows sit just outside the accepted ranges: regime 0 and 100 give -4, speciality 0 and 81
  // give -6, as does a speciality that is not a number.
  const struct {
    const char* nom;
    int regime;
    const char* categorie;
    const char* specialite;
    int statut;
  } cas[] = {{"regime 0", 0, "R", "1", -4},      {"regime 100", 100, "R", "1", -4}, {"category X", 1, "X", "1", -2},
             {"speciality 0", 1, "R", "0", -6},  {"speciality 81", 1, "R", "81", -6},
             {"speciality not a number", 1, "R", "M1", -6}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    ActeNGAP a = acte(c.regime, c.categorie, c.specialite, "00100", "", "C");
    // 33 and 4 are markers. A refused input must return before anything is written, so both have
    // to come back unchanged.
    a.taux = 33;
    a.justification = 4;
    attendu(calculer(ctx, a), c.statut, 33, 4);
  }
  {
    SCOPED_TRACE("unknown act: rate and justification 0");
    ActeNGAP a = acte(1, "R", "1", "00100", "N", "XYZ");
    // Here the same markers must be overwritten: the unknown act is found only after the input
    // checks, when rate and justification have already been set to 0.
    a.taux = 33;
    a.justification = 4;
    attendu(calculer(ctx, a), -9, 0, 0);
  }
  {
    SCOPED_TRACE("empty indicators become N");
    ActeNGAP a = acte(1, "R", "1", "00100", "", "C");
    // The builder fills accident with N, so it has to be emptied for the default to be tested. The
    // status is ignored, as only the two write-backs matter.
    a.accident.clear();
    calculer(ctx, a);
    EXPECT_EQ(a.ald, QStringLiteral("N"));
    EXPECT_EQ(a.accident, QStringLiteral("N"));
  }
}

TEST_P(TauxActe, ExemplesDesRegles) {
  {
    SCOPED_TRACE("general regime, doctor: the table's 70 %");
    ActeNGAP a = acte(1, "R", "1", "00100", "N", "C");
    attendu(calculer(ctx, a), 1, 70, 0);
  }
  {
    SCOPED_TRACE("general regime, nurse: 60 %");
    ActeNGAP a = acte(1, "A", "24", "00100", "N", "AMI");
    attendu(calculer(ctx, a), 1, 60, 0);
  }
  {
    SCOPED_TRACE("ALD act of an ALD beneficiary: 100 %, justification 4");
    ActeNGAP a = acte(1, "R", "1", "10100", "O", "C");
    attendu(calculer(ctx, a), 1, 100, 4);
  }
  {
    SCOPED_TRACE("regime 7 outside an ALD: 100 %, justification 6 (the stage ends at its first step)");
    // Three acts show what survives the stage: C gets 100 with 6, PHN drops to 0 but keeps 6, and
    // a justification 7 typed on entry is not replaced by 6.
    ActeNGAP a = acte(7, "R", "19", "00708", "N", "C");
    attendu(calculer(ctx, a), 1, 100, 6);
    a = acte(7, "R", "1", "00100", "N", "PHN");
    attendu(calculer(ctx, a), 1, 0, 6);
    a = acte(7, "R", "1", "00100", "N", "C");
    a.justification = 7;
    attendu(calculer(ctx, a), 1, 100, 7);
  }
  {
    SCOPED_TRACE("regime 4 00406: looked up as regime 1 00102");
    ActeNGAP a = acte(4, "R", "1", "00406", "N", "C");
    attendu(calculer(ctx, a), 1, 100, 5);
    // The redirection lives in the context's working values only. The act must keep 4 and 00406.
    EXPECT_EQ(ctx.regimetaux, 1);
    EXPECT_EQ(ctx.couverturetaux, QStringLiteral("00102"));
    EXPECT_EQ(a.regime, 4);
    EXPECT_EQ(a.couverture, QStringLiteral("00406"));
  }
  {
    SCOPED_TRACE("pharmacist, regime 9 00900, act B: 70 and complementary 30");
    ActeNGAP a = acte(9, "H", "50", "00900", "N", "B");
    attendu(calculer(ctx, a), 1, 70, 0);
    EXPECT_EQ(a.tauxComplementaire, 30);
  }
  {
    SCOPED_TRACE("category B on an electronic sheet: no rule");
    ActeNGAP a = acte(1, "B", "38", "00100", "N", "B");
    attendu(calculer(ctx, a), -2, 0, 0);
  }
  {
    SCOPED_TRACE("speciality 25 in category A: refused at the exoneration stage");
    // Speciality 25 passes the range check, yet ends with the same -6 as speciality 0 or 81, so
    // the status alone does not tell which stage refused the act.
    ActeNGAP a = acte(1, "A", "25", "00100", "N", "AMI");
    attendu(calculer(ctx, a), -6, 0, 0);
  }
  {
    SCOPED_TRACE("an act without theoretical rate");
    ActeNGAP a = acte(1, "R", "1", "00100", "N", "PAV");
    attendu(calculer(ctx, a), 1, 0, 0);
    // V must be declared first, otherwise the result would be -9 as for XYZ. Declared but without
    // a prestadiv row it gives -8, whereas PAV in the same position succeeds with rate 0.
    prestation("V");
    a = acte(1, "R", "1", "00100", "N", "V");
    attendu(calculer(ctx, a), -8, 0, 0);
  }
}

TEST_P(TauxActe, NatureDeLaFeuilleEtCodesParticuliers) {
  for (const char* nature : {"acctfse", "matfse", "smgfse"}) {
    SCOPED_TRACE(nature);
    // A fresh copy per turn, so that one flag at a time is set and the shared sheet stays
    // untouched. PHN is used because it normally yields 0: getting 100 shows that the nature of
    // the sheet comes before the special code.
    SituationFeuille f = feuille;
    if (QLatin1String(nature) == QLatin1String("acctfse")) f.acctfse = QStringLiteral("O");
    if (QLatin1String(nature) == QLatin1String("matfse")) f.matfse = QStringLiteral("O");
    if (QLatin1String(nature) == QLatin1String("smgfse")) f.smgfse = QStringLiteral("O");
    ContexteTaux c{*b, f};
    ActeNGAP a = acte(2, "A", "26", "00100", "N", "PHN");
    attendu(calculer(c, a), 1, 100, 0);
  }
  {
    SCOPED_TRACE("PHN and HN: 0 with the base justification");
    // With C the same beneficiary gets 100 and 4. HN brings the rate to 0 but leaves the
    // justification found by the base stage.
    ActeNGAP a = acte(1, "R", "1", "10100", "O", "HN");
    attendu(calculer(ctx, a), 1, 0, 4);
  }
  {
    SCOPED_TRACE("prevention (justification 7): 100, kept");
    ActeNGAP a = acte(1, "R", "1", "00100", "N", "C");
    a.justification = 7;
    attendu(calculer(ctx, a), 1, 100, 7);
    a = acte(1, "R", "1", "00100", "N", "PAV");
    a.justification = 7;
    attendu(calculer(ctx, a), 1, 100, 7);
  }
  {
    SCOPED_TRACE("justification 999 on entry");
    ActeNGAP a = acte(1, "R", "1", "00100", "N", "C");
    a.justification = 999;
    attendu(calculer(ctx, a), 1, 100, 999);
  }
  {
    SCOPED_TRACE("heavy act: the exoneration pair wins");
    ActeNGAP a = acte(1, "R", "1", "00100", "N", "K");
    // The builder's coefficient is 1, which would leave K at 70 with justification 0. At 60 the
    // exoneration supplies both values, 100 and 3.
    a.coefficient = 60;
    attendu(calculer(ctx, a), 1, 100, 3);
  }
  {
    SCOPED_TRACE("SNCF physician box, regime 4");
    SituationFeuille f = feuille;
    // Without this box, coverage 00400 gives 75 for act C.
    f.medecinsncf100 = true;
    ContexteTaux c{*b, f};
    ActeNGAP a = acte(4, "R", "1", "00400", "N", "C");
    attendu(calculer(c, a), 1, 100, 6);
  }
}

TEST_P(TauxActe, SituationDeLaFeuilleEnSaisie) {
  velorand::sheet::facture facfse;
  facfse.ident.fsevalid = QStringLiteral("O");
  facfse.matfse = QStringLiteral("O");
  const SituationFeuille f = SituationDepuisFeuille(facfse);
  ContexteTaux c{*b, f};
  ActeNGAP a = acte(1, "R", "1", "00100", "N", "C");
  attendu(calculer(c, a), 1, 100, 0);
  // Only matfse changes between the two computations, so the fall from 100 to 70 comes from that
  // field passing through SituationDepuisFeuille.
  facfse.matfse = QStringLiteral("N");
  const SituationFeuille g = SituationDepuisFeuille(facfse);
  ContexteTaux d{*b, g};
  a = acte(1, "R", "1", "00100", "N", "C");
  attendu(calculer(d, a), 1, 70, 0);
}

TEST_P(TauxActe, FeuillePapierEtModeDegrade) {
  {
    SCOPED_TRACE("paper sheet: base 0, the theoretical rate raises it");
    SituationFeuille f;
    ContexteTaux c{*b, f};
    ActeNGAP a = acte(1, "R", "1", "00100", "N", "C");
    attendu(calculer(c, a), 1, 70, 0);
    SCOPED_TRACE("paper sheet in Alsace-Moselle: 90");
    // The context refers to the sheet and does not copy it, so this change reaches c without
    // building a new one. The sheet must therefore outlive its context.
    f.alsacemoselle = true;
    a = acte(1, "R", "1", "00100", "N", "C");
    attendu(calculer(c, a), 1, 90, 0);
    SCOPED_TRACE("paper sheet, exonerated beneficiary typed (justification 5): 100");
    f.alsacemoselle = false;
    a = acte(1, "R", "1", "00100", "N", "C");
    a.justification = 5;
    attendu(calculer(c, a), 1, 100, 5);
  }
  {
    SCOPED_TRACE("degraded mode, regime 16: 00103 becomes 01603");
    SituationFeuille f = feuille;
    f.fsevalid = QStringLiteral("N");
    f.modedegrade = true;
    ContexteTaux c{*b, f};
    // The regime digits of the code follow the act: in 00103 the 01 is replaced by 16, and the
    // leading 0 and the final 03 stay.
    ActeNGAP a = acte(16, "R", "1", "00103", "N", "C");
    EXPECT_EQ(TauxAMOActeNGAP(c, a), 1);
    EXPECT_EQ(a.couverture, QStringLiteral("01603"));
    EXPECT_EQ(a.regime, 16);
    EXPECT_EQ(a.taux, 70);
    SCOPED_TRACE("degraded mode, another regime: the regime of the code");
    // The opposite direction: the code wins and the act's regime changes from 1 to 4. The rate is
    // the 75 of regime 4, while the working regime in the context still reads 1.
    a = acte(1, "R", "1", "00400", "N", "C");
    EXPECT_EQ(TauxAMOActeNGAP(c, a), 1);
    EXPECT_EQ(a.regime, 4);
    EXPECT_EQ(a.couverture, QStringLiteral("00400"));
    EXPECT_EQ(a.taux, 75);
    EXPECT_EQ(c.regimetaux, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, TauxActe,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
