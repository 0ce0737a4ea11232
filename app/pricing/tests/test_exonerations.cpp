// test-servers: postgres
// The exoneration stages: heavy acts, exoneration indicators, series of acts,
// the theoretical rate (general regime, CRPCEN, AMPI before its alignment).
#include "taux_test.h"

#include "pricing/exonerations.h"

using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

// Checks which status, exoneration pair and theoretical pair an act ends with when
// ReglesExonerationR or ReglesExonerationAH runs over a small set of act rates. The fixture fills
// those rates, entree builds one act, and verifier compares the status with the pairs the stage
// left in the candidates. The sheet options that bear on the result sit in feuille, which the
// tests change between calls, so the order of those blocks matters.
class Exonerations : public BaseTaux {
 protected:
  void SetUp() override {
    prestadiv("K", 70.0, 75.0, 50, 60);
    // Read against the expected pairs, the numbers are the general rate, the regime 10 rate, then
    // the two regime 3 rates used before the alignment: 50 for codegestion 10 and 60 for N3.
    prestadiv("C", 70.0, 75.0, 50, 60);
    prestadiv("PH4", 35.0);
    prestadiv("IFA", 12.0, 80.0);
    prestadiv("AMI", 60.0, 65.0);
    prestadiv("SF", 70.0);
  }

  // The coefficient is a QVariant so that a case can pass a text such as "douze" and expect -20.
  // The third indicator is the series one; the first two are the exoneration indicators.
  EntreeExoneration entree(int regime, const char* categorie, const char* acte, QVariant coefficient = 1,
                           const char* i1 = "N", const char* i2 = "N", const char* i3 = "N") {
    EntreeExoneration e;
    e.regime = regime;
    e.categorie = QString::fromLatin1(categorie);
    e.acte = QString::fromLatin1(acte);
    e.coefficient = coefficient;
    e.codegestion = QStringLiteral("10");
    e.indicateur1 = QString::fromLatin1(i1);
    e.indicateur2 = QString::fromLatin1(i2);
    e.indicateur3 = QString::fromLatin1(i3);
    // Earlier than the alignment date of 1 June 2011 set further down, so a regime 3 act built
    // here takes its pre-alignment rate unless the case moves the date.
    e.dateDernierActe = QDate(2011, 3, 15);
    return e;
  }
};

struct Attendu {
  int statut;
  // Each pair is a rate and its justification code: {100, 3} is 100 % under justification 3, {0,
  // 0} an empty pair.
  PaireTaux exoneration, theorique;
};

// The pairs come in by reference, so they are read here after the stage call written in the same
// argument list has filled them. Taken by value, they could be copied before that call.
void verifier(int statut, const PairesCandidates& p, const Attendu& a) {
  EXPECT_EQ(statut, a.statut);
  EXPECT_EQ(p.exoneration, a.exoneration);
  EXPECT_EQ(p.theorique, a.theorique);
}

}  // namespace

// K qualifies as a heavy act at 60 and not at 59.5. An indicator gives C 100 %, while PH4 stays at
// its own 35 with justification 0. In this table status 0 comes with a theoretical pair, status 1
// ends without one, and a negative status leaves both pairs empty.
TEST_P(Exonerations, CategorieR) {
  const struct {
    const char* nom;
    EntreeExoneration e;
    Attendu a;
  } cas[] = {
      {"K 60: heavy act", entree(1, "R", "K", 60), {0, {100, 3}, {70, 0}}},
      {"K 59.5", entree(1, "R", "K", 59.5), {0, {0, 0}, {70, 0}}},
      {"KCC 80 never qualifies", entree(1, "R", "KCC", 80), {-8, {0, 0}, {0, 0}}},
      {"SF 80 never qualifies", entree(1, "R", "SF", 80), {0, {0, 0}, {70, 0}}},
      {"K 60 and series, box not ticked: ends", entree(1, "R", "K", 60, "N", "N", "O"), {1, {100, 3}, {0, 0}}},
      {"PH4 indicator 1", entree(1, "R", "PH4", 1, "O"), {0, {35, 0}, {35, 0}}},
      {"PH4 indicator 2", entree(1, "R", "PH4", 1, "N", "O"), {0, {35, 0}, {35, 0}}},
      {"C indicator 1", entree(1, "R", "C", 1, "O"), {0, {100, 1}, {70, 0}}},
      {"C indicator 2", entree(1, "R", "C", 1, "N", "O"), {0, {100, 3}, {70, 0}}},
      {"K 60 then indicator 1 keeps justification 3", entree(4, "R", "K", 60, "O"), {1, {100, 3}, {0, 0}}},
      {"IFA regime 1", entree(1, "R", "IFA"), {0, {0, 0}, {70, 0}}},
      {"IFA regime 10: CRPCEN", entree(10, "R", "IFA"), {0, {0, 0}, {80, 0}}},
      {"regime 7: no theoretical pair", entree(7, "R", "C"), {1, {0, 0}, {0, 0}}},
      {"regime 4: no theoretical pair", entree(4, "R", "C"), {1, {0, 0}, {0, 0}}},
      {"no prestadiv row", entree(1, "R", "ABS"), {-8, {0, 0}, {0, 0}}},
      {"coefficient not a number", entree(1, "R", "C", QStringLiteral("douze")), {-20, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    PairesCandidates p;
    verifier(ReglesExonerationR(ctx, c.e, p), p, c.a);
  }
}

TEST_P(Exonerations, SerieCocheeEtAMPI) {
  feuille.actserie = true;
  {
    SCOPED_TRACE("series ticked, PH4: 35");
    PairesCandidates p;
    verifier(ReglesExonerationR(ctx, entree(1, "R", "PH4", 1, "N", "N", "O"), p), p, {0, {35, 3}, {35, 0}});
  }
  // The box is cleared so that the regime 4 case shows its {100, 3} coming from the act's series
  // indicator alone.
  feuille.actserie = false;
  {
    SCOPED_TRACE("regime 4: the series box is not consulted");
    PairesCandidates p;
    verifier(ReglesExonerationR(ctx, entree(4, "R", "C", 1, "N", "N", "O"), p), p, {1, {100, 3}, {0, 0}});
  }
  // Regime 3 takes 50, or 60 with N3, while the last act is before this date; from the date itself
  // it takes the general 70.
  feuille.dateAlignementAMPI = QDate(2011, 6, 1);
  const struct {
    const char* nom;
    const char* codegestion;
    QDate dernier;
    int taux;
  } cas[] = {{"before the alignment, N3", "N3", QDate(2011, 3, 15), 60},
             {"before the alignment", "10", QDate(2011, 3, 15), 50},
             {"on the alignment date", "N3", QDate(2011, 6, 1), 70}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EntreeExoneration e = entree(3, "R", "C");
    e.codegestion = QString::fromLatin1(c.codegestion);
    e.dateDernierActe = c.dernier;
    PairesCandidates p;
    verifier(ReglesExonerationR(ctx, e, p), p, {0, {0, 0}, {c.taux, 0}});
  }
}

// The statuses do not read as in category R: AMI in regime 1 ends with 1 and still has {60, 0},
// while indicator 2 ends with 0 and no theoretical pair.
TEST_P(Exonerations, CategoriesAEtH) {
  const struct {
    const char* nom;
    EntreeExoneration e;
    Attendu a;
  } cas[] = {
      {"A indicator 2: no theoretical pair", entree(1, "A", "AMI", 1, "N", "O"), {0, {100, 3}, {0, 0}}},
      {"A regime 1", entree(1, "A", "AMI"), {1, {0, 0}, {60, 0}}},
      {"A regime 10", entree(10, "A", "AMI"), {1, {0, 0}, {65, 0}}},
      {"A regime 9: no theoretical pair", entree(9, "A", "AMI"), {1, {0, 0}, {0, 0}}},
      {"H regime 7: no theoretical pair", entree(7, "H", "PH4"), {1, {0, 0}, {0, 0}}},
      {"A regime 4 series without the box", entree(4, "A", "AMI", 1, "N", "N", "O"), {1, {100, 3}, {0, 0}}},
      {"A without prestadiv row", entree(1, "A", "ABS"), {-8, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    PairesCandidates p;
    p.exoneration = {55, 5};  // the stage starts from empty pairs
    verifier(ReglesExonerationAH(ctx, c.e, p), p, c.a);
  }
  {
    SCOPED_TRACE("work accident: the accident step runs for regime 4 only");
    feuille.acctfse = QStringLiteral("O");
    PairesCandidates p;
    ReglesExonerationAH(ctx, entree(1, "A", "AMI"), p);
    EXPECT_EQ(p.accident, (PaireTaux{0, 0}));
    // The same candidates serve both calls, so the empty accident pair of regime 1 has to be
    // checked before this call fills it.
    ReglesExonerationAH(ctx, entree(4, "A", "AMI"), p);
    EXPECT_EQ(p.accident, (PaireTaux{100, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Exonerations,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
