// The free-care split of an agreed sheet between the AMO bases, the DAP and
// SGA lines and what stays billed on each act.
#include "parcours_test.h"

#include "rules/parcours/smg.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

Montant E(const char* t) { return Montant::DepuisTexte(N(t)); }

// One act of a test sheet, amounts as text: paye goes to montantpaye and base to baseremb.
struct ActeSMG {
  const char* code;
  const char* paye;
  const char* base;
  bool n;  // qualified "N"
  int ligne = 0;
  const char* date = "05/03/2026";
};

struct Cas {
  const char* nom;
  const char* accord;
  QList<ActeSMG> actes;
  const char* dap;  // nullptr: no DAP line
  const char* sga;
  QList<const char*> factures;  // per act: billed on its own line (nullptr: its montantpaye)
};

// Puts the act on the sheet. An ordinary act gets a blank as its qualifier, not an empty text.
void Poser(FeuilleParcours& f, const ActeSMG& a) {
  sheet::prestation_facturee& p = f.Acte(a.ligne, a.code, a.date);
  p.montantpaye = E(a.paye);
  p.baseremb = E(a.base);
  p.qualifdep = a.n ? N("N") : N(" ");
}

TEST(SMG, DecoupageDesFeuillesAccordees) {
  // In "exemple", 120 is agreed and the bases take 23, which leaves a DAP of 97. The first act's
  // excess of 27 is taken from it, so 23 stays billed; the other 70 go to the HN act, which keeps
  // 30. The lines add up to 97 + 0 + 23 + 30 = 150, the cost of 50 + 100. In "deux N" the 80 serve
  // the second act first: its 40, then 40 of the 60, hence 20 and 0.
  const Cas cas[] = {
      {"exemple", "120", {{"C", "50", "23", false}, {"HN", "100", "0", true}}, "97", "0", {"23", "30"}},
      {"N seul au-dessus", "80", {{"HN", "100", "0", true}}, nullptr, "80", {"20"}},
      {"N seul au-dessous", "80", {{"HN", "50", "0", true}}, nullptr, "50", {"0"}},
      {"deux N", "80", {{"HN", "60", "0", true}, {"HN", "40", "0", true}}, nullptr, "80", {"20", "0"}},
      {"base egale au paye", "50", {{"C", "23", "23", false}, {"C", "30", "20", false}}, "7", nullptr, {"23", "23"}},
      {"bases au-dela", "20", {{"C", "30", "25", false}}, nullptr, nullptr, {nullptr}},
      {"tout SGS", "80", {{"SGS", "50", "20", false}}, nullptr, nullptr, {nullptr}},
      {"sans accord", "0", {{"C", "50", "23", false}}, nullptr, nullptr, {nullptr}},
  };
  for (const Cas& c : cas) {
    FeuilleParcours f;
    f.ctx.feuille.facfse.smgfse = N("O");
    f.ctx.feuille.facfse.montantsmg = E(c.accord);
    for (const ActeSMG& a : c.actes) Poser(f, a);
    EXPECT_EQ(CalculerSMG(f.ctx, f.ctx.feuille, true), 1);
    const EtatParcours& e = f.ctx.parcours;
    EXPECT_EQ(e.codeDAP, c.dap ? N("DAP") : QString()) << c.nom;
    EXPECT_EQ(e.codeSGA, c.sga ? N("SGA") : QString()) << c.nom;
    if (c.dap) { EXPECT_EQ(e.montantDAP, E(c.dap)) << c.nom; }
    if (c.sga) { EXPECT_EQ(e.montantSGA, E(c.sga)) << c.nom; }
    Montant cout, lignes = e.montantDAP + e.montantSGA;
    for (int i = 0; i < c.actes.size(); ++i) {
      // The acts of the sheet are numbered from 1, those of the case from 0.
      const sheet::prestation_facturee& p = f.ctx.feuille.facfse.prest[static_cast<std::size_t>(i + 1)];
      cout += p.montantpaye;
      const char* attendu = c.factures[i];
      EXPECT_EQ(p.topsmg, attendu != nullptr) << c.nom << " acte " << i;
      if (attendu) { EXPECT_EQ(p.mtsmg, E(attendu)) << c.nom << " acte " << i; }
      // An act marked topsmg counts for its reduced amount mtsmg, one without the mark for its
      // full price; together with the DAP and SGA lines this must give back the cost.
      lignes += p.topsmg ? p.mtsmg : p.montantpaye;
    }
    // An agreed sheet bills exactly what its acts cost.
    EXPECT_EQ(lignes, cout) << c.nom;
  }
}

// Three acts with a base of 25 each, but the one whose date cannot be read is left out: the AMO
// share is 50, not 75, and the act gets no mark. SDSMG at -1 is what makes the code C ask for an
// agreement.
TEST(SMG, AccordRequisDatesEtLignesSansDate) {
  FeuilleParcours f;
  f.Executer(N("insert into prestadiv (codeprestation, SDSMG) values ('C', -1)"));
  f.ctx.feuille.facfse.smgfse = N("O");
  f.ctx.feuille.facfse.montantsmg = E("10");
  Poser(f, {"C", "30", "25", false, 0, "05/03/2026"});
  Poser(f, {"C", "30", "25", false, 1, "02/03/2026"});
  Poser(f, {"C", "30", "25", false, 2, "pas une date"});
  CalculerSMG(f.ctx, f.ctx.feuille, true);
  const EtatParcours& e = f.ctx.parcours;
  // The bases (50) exceed the agreed 10: only the agreement mark makes the line, at 0.
  EXPECT_TRUE(e.smgaccordDAP);
  EXPECT_EQ(e.codeDAP, N("DAP"));
  EXPECT_EQ(e.montantDAP, Montant());
  EXPECT_EQ(e.priseenchargeAMO, E("50"));
  EXPECT_EQ(e.datesmgDAP, QDate(2026, 3, 5));
  EXPECT_EQ(e.ligneDAP.tauxremb, 100);
  EXPECT_FALSE(f.ctx.feuille.facfse.prest[3].topsmg);

  // e refers to the state inside f.ctx, so the checks below see what the reset did to it.
  RazSMG(f.ctx, f.ctx.feuille);
  EXPECT_TRUE(e.ligneDAP.presta.isEmpty());
  EXPECT_FALSE(e.datesmgDAP.isValid());
  EXPECT_TRUE(e.smgtoutSGS);
}

// ImputerDAP returns what stays billed and lowers the remainder: an excess of 50 - 23 = 27 takes
// 97 down to 70, then an excess of 80 finds only 70 and leaves 100 - 70 = 30. ImputerExcedentSGA
// returns the part taken, here the whole 30.
TEST(SMG, Imputations) {
  Montant r = E("97");
  EXPECT_EQ(ImputerDAP(E("50"), E("23"), r), E("23"));
  EXPECT_EQ(r, E("70"));
  EXPECT_EQ(ImputerDAP(E("100"), E("20"), r), E("30"));
  EXPECT_EQ(r, Montant());
  Montant x = E("30");
  EXPECT_EQ(ImputerExcedentSGA(E("100"), x), E("30"));
  EXPECT_EQ(x, Montant());
}

// The first computation gives a DAP of 27, the act's excess over its base, although 120 was
// agreed. When prestadiv can no longer be read the second one throws, and amount and mark must
// still be those of the first: the old results may not be cleared before the table has been read.
TEST(SMG, TableIlisibleLaisseLesMontants) {
  FeuilleParcours f;
  f.ctx.feuille.facfse.smgfse = N("O");
  f.ctx.feuille.facfse.montantsmg = E("120");
  Poser(f, {"C", "50", "23", false});
  CalculerSMG(f.ctx, f.ctx.feuille, true);
  ASSERT_EQ(f.ctx.parcours.montantDAP, E("27"));
  f.Executer(N("drop table prestadiv"));
  EXPECT_ANY_THROW(CalculerSMG(f.ctx, f.ctx.feuille, true));
  EXPECT_EQ(f.ctx.parcours.montantDAP, E("27"));
  EXPECT_TRUE(f.ctx.feuille.facfse.prest[1].topsmg);
}

}  // namespace
