// The reset of the complementary results a card's rights left on the sheet:
// the AMC parts, forcings and STS formulas go, the AMO side and the amounts
// paid stay.

#include "cards/rights/droits_amo.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::cards;

namespace {

// Gives the sheet and the context non-default values on both the complementary and the AMO side,
// runs RazDonneesFSE once, then checks which were cleared and which survived. Amounts are written
// as decimal text and compared as Montant.
Montant euros(const char* texte) { return Montant::DepuisTexte(QString::fromLatin1(texte)); }

}  // namespace

TEST(RazDonneesFSE, RemetAZeroSeulementLesResultatsComplementaires) {
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  sheet::facture& f = ctx.feuille.facfse;
  sheet::prestation_facturee& p = f.prest[2];
  p.presta = QStringLiteral("C");
  p.montantpaye = euros("25.00");
  p.baseremb = euros("25.00");
  p.tauxremb = 70;
  // The amounts agree with each other: 70 % of 25.00 is 17.50, and the remaining 7.50 is the
  // complementary part.
  p.rembamo = euros("17.50");
  p.rembcomp = euros("7.50");
  p.rembcompforce = true;
  // The count is 2 for three strings: the entries start at index 1, with an empty one at index 0.
  p.forcageAMC = {2, {QString(), QStringLiteral("X"), QStringLiteral("Y")}};
  p.forcageAMO = {1, {QString(), QStringLiteral("Z")}};
  f.prest[202].rembcomp = euros("1.00");
  f.FormuleSTSfacture.typegroupe = 12;
  f.STSidentModule = QStringLiteral("M");
  ctx.complementaires.compforce = true;
  ctx.complementaires.motifappelSTS = QStringLiteral("A");
  rights::RazDonneesFSE(ctx, ctx.feuille);
  EXPECT_EQ(p.rembcomp, Montant());
  EXPECT_FALSE(p.rembcompforce);
  EXPECT_EQ(p.forcageAMC.nb, 0);
  EXPECT_EQ(p.forcageAMO.nb, 1);
  EXPECT_EQ(p.rembamo, euros("17.50"));
  EXPECT_EQ(p.montantpaye, euros("25.00"));
  // The same field is cleared at index 2 but kept at index 202: the reset does not reach every
  // slot of prest.
  EXPECT_EQ(f.prest[202].rembcomp, euros("1.00"));
  EXPECT_EQ(f.FormuleSTSfacture.typegroupe, 0);
  EXPECT_TRUE(f.STSidentModule.isEmpty());
  EXPECT_FALSE(ctx.complementaires.compforce);
  // This one is not emptied but set back to "P".
  EXPECT_EQ(ctx.complementaires.motifappelSTS, QStringLiteral("P"));
}
