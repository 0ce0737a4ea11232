// The care-pathway list on the form model: an act typed offers the
// situations, a click on one gives the pathway codes, the treating-doctor
// box changes the offer.
#include "crochets_test.h"

#include "rules/parcours/situations.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::caresheet::formsoin::test;
using velorand::rules::parcours::Legende;
using velorand::rules::parcours::Situation;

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

// A situation chosen for one patient is not chosen again for the next one
// once the list was emptied in between (no beneficiary, a new sheet).
TEST_F(CrochetsFeuille, UneListeVideeNeGardePasLaSituationPrecedente) {
  generaliste();
  ctx.cartes.praticien.specialiteparcours = true;
  for (const char* table : {"T152", "T153", "T05BIS", "T18"}) b->executer(QStringLiteral("delete from %1").arg(N(table)));
  BeneficiaireVitale ben;
  ben.naissance = N("19800101");
  carteLue({ben});
  modele.montrer(N("Panelparcours"), true);
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  modele.definirIndex(N("listmt"), 1);
  ASSERT_EQ(modele.c(N("listmt")).texte, Legende(Situation::HorsParcours));

  const int benec = ctx.cartes.benec;
  ctx.cartes.benec = 0;
  crochets().RemplirListeParcours(false);
  ASSERT_TRUE(modele.c(N("listmt")).elements.isEmpty());
  ctx.cartes.benec = benec;
  crochets().RemplirListeParcours(false);
  ASSERT_EQ(modele.c(N("listmt")).elements.size(), 5);
  EXPECT_EQ(modele.c(N("listmt")).texte, Legende(Situation::Indiquez));
}

}  // namespace
