// Whether the amount typed as paid settles the sheet: save or partial payment.
#include "data/tests/bases_test.h"

#include "caresheet/donnees_feuille.h"
#include "caresheet/etat_reglement.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "caresheet/tests/montants_test.h"

using namespace velorand;
using velorand::test::euros;

namespace {

class Reglement : public ::testing::Test {
 protected:
  Reglement() : ctx(boites, QString::fromStdString(espace.root())) { data::test::application(); }
  velorand::testing::TempWorkspace espace;
  DialoguesScriptees boites;
  ContexteApplication ctx;
};

}  // namespace

TEST_F(Reglement, SoldeDansLaToleranceOuPartiel) {
  const struct {
    const char* total;
    const char* du;
    const char* dejaRegle;
    bool tiersPayant;
    const char* tape;
    bool regle;
  } cas[] = {
      {"25.00", "0", "0", false, "25", true},
      {"25.00", "0", "0", false, "25.00", true},   // the point read as the decimal comma
      {"25.00", "0", "0", false, "25,00", true},
      {"25.00", "0", "0", false, " 25 ", true},
      {"0.50", "0", "0", false, ".5", true},
      {"25.00", "0", "0", false, "24.99", false},  // -0.01: partial
      {"25.00", "0", "0", false, "24.995", true},  // within 0.009
      {"25.00", "0", "0", false, "25.01", false},
      {"25.00", "7.50", "0", true, "7.50", true},  // an insurer pays directly: mtdu is due
      {"25.00", "7.50", "0", true, "25", false},
      {"25.00", "0", "10.00", false, "15", true},  // 10.00 already recorded
      {"25.00", "0", "10.00", false, "25", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.tape);
    ctx.feuille.facfse.mttotal = euros(c.total);
    ctx.feuille.facfse.mtdu = euros(c.du);
    ctx.feuille.montantdejaregle = euros(c.dejaRegle);
    for (bool amo : {true, false}) {
      if (!c.tiersPayant && !amo) continue;
      const EtatReglement e = AfficherMontantsRembourses(ctx, QString::fromLatin1(c.tape), c.tiersPayant && amo,
                                                         c.tiersPayant && !amo);
      EXPECT_FALSE(e.montantInvalide);
      EXPECT_EQ(e.enregreg, c.regle);
      EXPECT_EQ(e.regpar, !c.regle);
    }
  }
}

TEST_F(Reglement, PasUnNombreEnRougeCommandesInchangees) {
  ctx.feuille.facfse.mttotal = euros("25.00");
  for (const char* tape : {"1.234.5", "abc", "", "12a", "1,2,3", "1 000", "25 EUR"}) {
    SCOPED_TRACE(tape);
    const EtatReglement e = AfficherMontantsRembourses(ctx, QString::fromLatin1(tape), false, false);
    EXPECT_TRUE(e.montantInvalide);
    EXPECT_FALSE(e.regpar.has_value());
    EXPECT_FALSE(e.enregreg.has_value());
  }
}

TEST_F(Reglement, UneNouvelleFeuilleOublieLesReglementsPrecedents) {
  ctx.feuille.montantdejaregle = euros("10.00");
  AjouterPrixPresta(ctx.feuille.saisieactes, QStringLiteral("DEQP003"), Decimal(1426, 2));
  ReinitialiserDonneesFeuille(ctx);
  ctx.feuille.facfse.mttotal = euros("25.00");
  EXPECT_EQ(AfficherMontantsRembourses(ctx, QStringLiteral("15"), false, false).enregreg, false);
  EXPECT_TRUE(ValeurActeSaisi(ctx.feuille.saisieactes, QStringLiteral("DEQP003")).estNul());
}

TEST(LireMontantRegle, SeparateurDuPoste) {
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12,5")), Decimal(125, 1));
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12.5")), Decimal(125, 1));
  EXPECT_EQ(LireMontantRegle(QStringLiteral(".25")), Decimal(25, 2));
  // A workstation with the decimal point: the comma is no separator.
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12.5"), QLatin1Char('.')), Decimal(125, 1));
  EXPECT_EQ(LireMontantRegle(QStringLiteral("12,5"), QLatin1Char('.')), std::nullopt);
}
