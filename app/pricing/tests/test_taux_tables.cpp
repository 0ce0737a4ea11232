// test-servers: postgres
// The rate tables: the tauremb1 lookup and its precedence, the theoretical
// general-regime rate, the SNCF lists, and the rate rows a new workspace receives.
#include "taux_test.h"

#include "pricing/taux_tables.h"

using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

using TablesTaux = BaseTaux;

struct Reponse {
  int taux, justification, statut;
};

Reponse chercher(velorand::data::BasesDonnees& bases, DemandeTaux d) {
  const int statut = ChercherTauxRemboursement(bases, d);
  return {d.taux, d.justification, statut};
}

void attendu(const Reponse& r, int taux, int justification, int statut) {
  EXPECT_EQ(r.taux, taux);
  EXPECT_EQ(r.justification, justification);
  EXPECT_EQ(r.statut, statut);
}

}  // namespace

TEST_P(TablesTaux, CodeEtRegimeDeLaRecherche) {
  viderTaux();
  taux(1, "R", "00100", 70, 0);
  taux(1, "R", "10100", 100, 4);
  taux(1, "R", "00112", 95, 0);
  taux(7, "R", "00712", 85, 6);
  {
    SCOPED_TRACE("ALD code 4 read as 0");
    attendu(chercher(*b, demande(1, "R", "40100", "N", "C")), 70, 0, 1);
  }
  {
    SCOPED_TRACE("ALD code 1 kept");
    attendu(chercher(*b, demande(1, "R", "10100", "N", "C")), 100, 4, 1);
  }
  {
    SCOPED_TRACE("regime 7 with a general-regime code: any regime, 99 written back");
    DemandeTaux d = demande(7, "R", "00112", "N", "C");
    EXPECT_EQ(ChercherTauxRemboursement(*b, d), 1);
    EXPECT_EQ(d.taux, 95);
    EXPECT_EQ(d.regime, 99);
  }
  {
    SCOPED_TRACE("regime 7 with its own code keeps the regime");
    DemandeTaux d = demande(7, "R", "00712", "N", "C");
    EXPECT_EQ(ChercherTauxRemboursement(*b, d), 1);
    EXPECT_EQ(d.taux, 85);
    EXPECT_EQ(d.justification, 6);
    EXPECT_EQ(d.regime, 7);
  }
  {
    SCOPED_TRACE("no row in either query");
    attendu(chercher(*b, demande(1, "R", "00199", "N", "C")), 0, 0, 1);
  }
  {
    SCOPED_TRACE("another regime without rows falls back to any regime");
    attendu(chercher(*b, demande(2, "R", "00100", "N", "C")), 70, 0, 1);
  }
}

TEST_P(TablesTaux, LignesDuRegimeSansLigneRetenue) {
  viderTaux();
  taux(1, "R", "00100", 100, 4, t("O"));
  taux(2, "R", "00100", 80, 0);
  // The regime's rows exist but none applies to an act outside the ALD: the
  // lookup for any regime is not run.
  attendu(chercher(*b, demande(1, "R", "00100", "N", "C")), 0, 0, 1);
  attendu(chercher(*b, demande(1, "R", "00100", "O", "C")), 100, 4, 1);
}

TEST_P(TablesTaux, PrecedenceDesLignes) {
  viderTaux();
  // Two general rows: the one delivered last answers, on every engine.
  taux(1, "R", "00100", 70, 0);
  taux(1, "R", "00100", 100, 0);
  taux(1, "A", "00100", 100, 0);
  taux(1, "A", "00100", 60, 0);
  attendu(chercher(*b, demande(1, "R", "00100", "N", "C")), 100, 0, 1);
  attendu(chercher(*b, demande(1, "A", "00100", "N", "AMK")), 60, 0, 1);

  // A row naming the act wins, read before or after the general row.
  taux(3, "R", "00300", 42, 0, nul(), nul(), t("K"));
  taux(3, "R", "00300", 70, 0);
  taux(3, "R", "00300", 43, 0, nul(), nul(), t("C"));
  attendu(chercher(*b, demande(3, "R", "00300", "N", "K")), 42, 0, 1);
  attendu(chercher(*b, demande(3, "R", "00300", "N", "C")), 43, 0, 1);
  attendu(chercher(*b, demande(3, "R", "00300", "N", "V")), 70, 0, 1);
  // Act codes compare exactly, whatever the column's collation.
  attendu(chercher(*b, demande(3, "R", "00300", "N", "k")), 70, 0, 1);

  // An accident row applies only to an accident sheet.
  taux(4, "R", "00400", 70, 0);
  taux(4, "R", "00400", 100, 0, nul(), t("O"));
  attendu(chercher(*b, demande(4, "R", "00400", "N", "C", 1, "O")), 100, 0, 1);
  attendu(chercher(*b, demande(4, "R", "00400", "N", "C", 1, "N")), 70, 0, 1);
  // An accident row naming another act does not apply.
  taux(5, "R", "00500", 70, 0);
  taux(5, "R", "00500", 100, 0, nul(), t("O"), t("K"));
  attendu(chercher(*b, demande(5, "R", "00500", "N", "C", 1, "O")), 70, 0, 1);
}

TEST_P(TablesTaux, LignesDuRegimeParmiCellesDesAutres) {
  viderTaux();
  // One key, the regimes' rows interleaved: a regime with rows answers from
  // its own alone, in their order; one without answers from all of them.
  taux(1, "R", "00600", 70, 0);
  taux(2, "R", "00600", 80, 0);
  taux(1, "R", "00600", 90, 0);
  taux(2, "R", "00600", 60, 0);
  attendu(chercher(*b, demande(1, "R", "00600", "N", "C")), 90, 0, 1);
  attendu(chercher(*b, demande(2, "R", "00600", "N", "C")), 60, 0, 1);
  attendu(chercher(*b, demande(3, "R", "00600", "N", "C")), 60, 0, 1);
  // The regime's only row has expired at the date: every regime's rows that hold then.
  taux(4, "R", "00700", 100, 0, nul(), nul(), nul(), QDate(2000, 1, 1), QDate(2001, 1, 1));
  taux(5, "R", "00700", 65, 0);
  attendu(chercher(*b, demande(4, "R", "00700", "N", "C")), 65, 0, 1);
}

TEST_P(TablesTaux, ValeursNegativesEtVides) {
  viderTaux();
  taux(1, "R", "00101", -1, -1);
  taux(1, "R", "00102", -1, 0);
  taux(1, "R", "00103", 70, 0);
  taux(1, "R", "00103", 100, nulNombre(), nul(), nul(), t("K"));
  taux(1, "R", "00104", nulNombre(), 0);
  {
    SCOPED_TRACE("-1/-1 alone: no rate");
    attendu(chercher(*b, demande(1, "R", "00101", "N", "C")), 0, 0, -8);
  }
  {
    SCOPED_TRACE("-1/0: not reimbursed");
    attendu(chercher(*b, demande(1, "R", "00102", "N", "C")), -1, 0, 1);
  }
  {
    SCOPED_TRACE("the row taken has a Null justification");
    attendu(chercher(*b, demande(1, "R", "00103", "N", "K")), 0, 0, -10);
  }
  {
    SCOPED_TRACE("a general row with a Null rate reads as 0/0");
    attendu(chercher(*b, demande(1, "R", "00104", "N", "C")), 0, 0, 1);
  }
}

TEST_P(TablesTaux, FenetreDeValidite) {
  viderTaux();
  taux(1, "R", "00100", 65, 0, nul(), nul(), nul(), QDate(2011, 1, 1), QDate(2011, 6, 30));
  const struct {
    QDate date;
    int taux;
  } cas[] = {{QDate(2010, 12, 31), 0}, {QDate(2011, 1, 1), 65}, {QDate(2011, 6, 30), 65}, {QDate(2011, 7, 1), 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    DemandeTaux d = demande(1, "R", "00100", "N", "C");
    d.dateDroits = c.date;
    EXPECT_EQ(ChercherTauxRemboursement(*b, d), 1);
    EXPECT_EQ(d.taux, c.taux);
  }
}

TEST_P(TablesTaux, TousRegimesGardeLeRegime) {
  viderTaux();
  taux(2, "R", "00100", 55, 0);
  DemandeTaux d = demande(5, "R", "00100", "N", "C");
  EXPECT_EQ(TauxTousRegimes(*b, d), 1);
  EXPECT_EQ(d.taux, 55);
  EXPECT_EQ(d.regime, 5);
}

TEST_P(TablesTaux, TauxTheoriqueEtListes) {
  prestadiv("C", 70.0);
  prestadiv("X", nulNombre());
  int taux = -5, justification = -5;
  EXPECT_EQ(TauxTheoriqueRGA(*b, QStringLiteral(" C "), taux, justification), 1);
  EXPECT_EQ(taux, 70);
  EXPECT_EQ(justification, 0);
  EXPECT_EQ(TauxTheoriqueRGA(*b, QStringLiteral("ABSENT"), taux, justification), -8);
  EXPECT_EQ(taux, 0);
  // A row without its rate is no rate either.
  taux = 9;
  EXPECT_EQ(TauxTheoriqueRGA(*b, QStringLiteral("X"), taux, justification), -8);
  EXPECT_EQ(taux, 0);

  t20x(4, 19);
  t21x(5, "HN");
  t21x(6, "O'K");
  EXPECT_TRUE(SpecialiteDansListeT20X(*b, 4, 19));
  EXPECT_FALSE(SpecialiteDansListeT20X(*b, 3, 19));
  EXPECT_FALSE(SpecialiteDansListeT20X(*b, 4, 1));
  EXPECT_TRUE(ActeDansListeT21X(*b, 5, QStringLiteral("HN")));
  EXPECT_FALSE(ActeDansListeT21X(*b, 6, QStringLiteral("HN")));
  EXPECT_TRUE(ActeDansListeT21X(*b, 6, QStringLiteral("O'K")));
  EXPECT_FALSE(ActeDansListeT21X(*b, 6, QStringLiteral("x' or '1'='1")));
}

// The rows a new workspace receives answer the general regime's public rates.
TEST_P(TablesTaux, TauxDUnNouvelEspace) {
  const struct {
    int regime;
    const char* categorie;
    const char* code;
    const char* ald;
    const char* acte;
    int taux, justification;
  } cas[] = {
      {1, "R", "00100", "N", "C", 70, 0},    {1, "A", "00100", "N", "AMK", 60, 0}, {1, "R", "10100", "O", "C", 100, 4},
      {1, "R", "10100", "N", "C", 70, 0},    {1, "A", "20100", "O", "AMI", 100, 4}, {1, "A", "30100", "N", "AMI", 60, 0},
      {2, "R", "40100", "N", "C", 70, 0},    {1, "R", "00190", "N", "C", 90, 0},   {1, "A", "00190", "N", "AMK", 90, 0},
      {1, "H", "00100", "N", "PH4", 35, 0},  {1, "H", "00100", "N", "PH7", 65, 0}, {1, "H", "00100", "N", "PHN", -1, 0},
      {1, "R", "00102", "N", "C", 100, 5},   {7, "R", "00700", "O", "C", 100, 4},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.categorie) + " " + c.code + " " + c.ald + " " + c.acte);
    attendu(chercher(*b, demande(c.regime, c.categorie, c.code, c.ald, c.acte)), c.taux, c.justification, 1);
  }
  // Category B has no rate rule: no row is delivered for it.
  EXPECT_EQ(velorand::data::test::compter(*b, QStringLiteral("select count(*) from tauremb1 where typeps = 'B'")), 0);
}

TEST(RegimeDuCodeCouverture, PositionsDeuxEtTrois) {
  EXPECT_EQ(RegimeDuCodeCouverture(QStringLiteral("01600")), 16);
  EXPECT_EQ(RegimeDuCodeCouverture(QStringLiteral("00100")), 1);
  EXPECT_EQ(RegimeDuCodeCouverture(QStringLiteral("10904")), 9);
  EXPECT_EQ(RegimeDuCodeCouverture(QStringLiteral("0A100")), 0);
  EXPECT_EQ(RegimeDuCodeCouverture(QStringLiteral("04A00")), 4);
  EXPECT_EQ(RegimeDuCodeCouverture(QString()), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, TablesTaux,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
