// The care-pathway list on the form model: an act typed offers the
// situations, a click on one gives the pathway codes, the treating-doctor
// box changes the offer.
#include "crochets_test.h"

#include "rules/parcours/situations.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::formsoin::test;
using velorand::parcours::Legende;
using velorand::parcours::Situation;

namespace {

TEST_F(CrochetsFeuille, SituationsDuParcoursEtCodes) {
  generaliste();
  ctx.cartes.praticien.specialiteparcours = true;
  for (const char* table : {"T152", "T153", "T05BIS", "T18"}) b->executer(QStringLiteral("delete from %1").arg(N(table)));
  BeneficiaireVitale ben;
  ben.naissance = N("19800101");
  carteLue({ben});
  modele.montrer(N("Panelparcours"), true);
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  const EtatControle& liste = modele.c(N("listmt"));
  ASSERT_EQ(liste.elements.size(), 5);
  EXPECT_EQ(liste.texte, Legende(Situation::Indiquez));
  EXPECT_EQ(liste.elements[1], Legende(Situation::HorsParcours));

  modele.definirIndex(N("listmt"), 1);
  EXPECT_EQ(ctx.feuille.facfse.topMT + ctx.feuille.facfse.IPS, N(" S"));
  EXPECT_TRUE(ctx.feuille.facfse.modulationtaux);

  modele.definirValeur(N("Checkjemt"), 1);
  EXPECT_EQ(modele.c(N("listmt")).elements.size(), 3);
  EXPECT_EQ(modele.c(N("listmt")).texte, Legende(Situation::MedecinTraitant));
  EXPECT_EQ(ctx.feuille.facfse.topMT + ctx.feuille.facfse.IPS, N("OT"));
}

}  // namespace
