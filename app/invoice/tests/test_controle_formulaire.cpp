// The invoice check's rights read the care-sheet form's own boxes: "AME"
// ticked makes the complementary number the AME contract, "TLA" chosen reads
// the situation from the coverage periods; and the complementary data typed
// by hand in the beneficiary choice reach the STS rule.

#include "controle_test.h"

#include "invoice/controle/services_actes.h"

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// A CMU mutuelle covering the sheet's dates.
void MutuelleCMU(PosteControle& p) {
  p.ctx.complementaires.numcontratcmu = N("99999997");
  p.ctx.complementaires.numcontratame = N("75500017");
  BeneficiaireVitale& b = p.ctx.cartes.vitale.benef[0];
  b.mutuelles = {QStringList{N("99999997"), N("OOOOOOOOO"), N("62"), QString(), QString(), N("U")}};
  b.perdmut = {QStringList{N("202601010000"), N("202612310000")}};
}

}  // namespace

TEST(ControleFormulaire, AMECocheeSurLeFormulaireDonneLeContratAME) {
  PosteControle p;
  MutuelleCMU(p);
  ServicesControleContexte services(p.ctx, &p.controleur->facturation());
  const QDate date(2026, 3, 5);
  EXPECT_EQ(services.NumeroComplementaireBenef(date), N("99999997"));
  EXPECT_EQ(services.actes().NumeroComplementaireBenef(), N("99999997"));
  p.ctx.bases->executer(N("insert into mutuelles4 (numcontrat) values ('75500017')"));
  p.repondre({OUI});
  p.cocher("CASAME");
  ASSERT_EQ(p.modele.c(N("CASAME")).valeur, 1);
  EXPECT_EQ(services.NumeroComplementaireBenef(date), N("75500017"));
  EXPECT_EQ(services.actes().NumeroComplementaireBenef(), N("75500017"));
  EXPECT_EQ(services.DroitsComplementairesOuverts(QDate(2030, 1, 1)), N("O"));
}

TEST(ControleFormulaire, TLAChoisiSurLeFormulaireLitLesPeriodesDeCouverture) {
  PosteControle p;
  // A card of the oldest layout: its situation is the group's own field,
  // except in the TLA mode, where the periods the terminal read answer.
  p.ctx.cartes.positions = cards::PositionsDisposition(0);
  BeneficiaireVitale& b = p.ctx.cartes.vitale.benef[0];
  b.codeSituation = N("0100");
  b.percc = {PeriodeCouvertureCarte{QString(), QString(), N("0"), N("0300")}};
  ServicesControleContexte services(p.ctx, &p.controleur->facturation());
  const QDate date(2026, 3, 5);
  EXPECT_EQ(services.CodeSituationBenef(date), N("0100"));
  p.cocher("mdfse(4)");
  ASSERT_NE(p.modele.c(N("mdfse(4)")).valeur, 0);
  EXPECT_EQ(services.CodeSituationBenef(date), N("0300"));
  EXPECT_EQ(services.actes().CodeSituationBenef(date), N("0300"));
}

TEST(ControleFormulaire, DonneesComplementairesChangeesALaMainVues) {
  PosteControle p;
  ServicesControleContexte services(p.ctx, &p.controleur->facturation());
  EXPECT_FALSE(services.DonneesAMCModifiees());
  p.ctx.feuille.enregistrement.donneesAMCmodifiees = true;
  EXPECT_TRUE(services.DonneesAMCModifiees());
}
