// The national pathway rules a new workspace ships with (data/reference,
// sources in its README.md), as the invoice check and the pathway exclusions
// meet them on that workspace's own bases: a specialist under convention 1
// billing the exceeding qualifier A outside the pathway passes without the
// context warning; the same qualifier for a CMU-C patient, from a general
// practitioner or inside the pathway still gets it, and so does a qualifier
// no context is shipped for. A beneficiary under 16 is outside the pathway.
#include "controle_test.h"
#include "common/tests/contexte_essai.h"

#include "caresheet/regles_feuille.h"
#include "data/ouverture.h"
#include "rules/parcours/exclusions.h"

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// The check's workstation on the bases the program makes for a new workspace.
struct PosteNeuf {
  PosteNeuf() {
    velorand::testing::writeFile(espace.path("etc/vlsoin.ini"), "[general]\nTLA=0\n");
    neuf.fichierinilocal = QString::fromStdString(espace.path("etc/vlsoin.ini"));
    data::OuvrirBases(neuf);
    p.ctx.bases.swap(neuf.bases);
    p.services.actesTest.a0t2Reel = true;
  }
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& espace = essai.espace();
  ContexteApplication& neuf = essai.ctx;
  PosteControle p;
};

struct CasDepassement {
  const char* nom;
  const char* specialite;
  const char* acte;
  const char* qualificatif;
  const char* ips;
  bool cmuc;
  bool medecinTraitantDeclare;
  const char* avertissement;  // the context warning expected, or nullptr
};

void PrintTo(const CasDepassement& c, std::ostream* os) { *os << c.nom; }

class DepassementsLivres : public ::testing::TestWithParam<CasDepassement> {};

TEST_P(DepassementsLivres, LeContexteDecide) {
  const CasDepassement& c = GetParam();
  PosteNeuf n;
  PosteControle& p = n.p;
  SSVbloc& s = p.ctx.cartes.cps.situcps[1];
  s.champ[12] = "1";
  s.champ[13] = c.specialite;
  p.ctx.cartes.praticien.optioncoordinationpraticien = N("N");
  sheet::prestation_facturee& a = p.f().prest[1];
  a.presta = N(c.acte);
  a.qualifdep = N(c.qualificatif);
  // 30,00 and the exceeding (within 17,5 % rounded up to the euro).
  a.baseremb = Montant::DepuisCentimes(3000);
  a.prixunitaire = a.baseremb.valeur();
  a.montantpaye = Montant::DepuisCentimes(3500);
  p.ctx.feuille.saisiefse[0].prestasaisie = N(c.acte);
  p.f().IPS = N(c.ips);
  p.f().topcmu = c.cmuc;
  if (c.medecinTraitantDeclare) p.cocher("Checkdeclmt");
  if (c.avertissement) p.repondre({OK});
  p.controler();
  const QStringList vus = p.lignesParcours();
  if (c.avertissement)
    EXPECT_TRUE(vus.contains(N(c.avertissement))) << vus.join(u'|').toStdString();
  else
    EXPECT_FALSE(vus.join(u'|').contains(N("incompatible avec le contexte"))) << vus.join(u'|').toStdString();
  EXPECT_EQ(p.boites.reponsesRestantes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Contextes, DepassementsLivres,
    ::testing::Values(
        CasDepassement{"specialiste_hors_parcours", "03", "CS", "A", "S", false, false, nullptr},
        CasDepassement{"specialiste_hors_parcours_medecin_traitant_declare", "03", "CS", "A", "S", false, true,
                       nullptr},
        CasDepassement{"patient_cmuc", "03", "CS", "A", "S", true, false,
                       "Depassement A incompatible avec le contexte"},
        CasDepassement{"generaliste", "01", "G", "A", "S", false, false, "Depassement A incompatible avec le contexte"},
        CasDepassement{"dans_le_parcours", "03", "CS", "A", "O", false, true,
                       "Depassement A incompatible avec le contexte"},
        CasDepassement{"urgence", "03", "CS", "A", "U", false, false, "Depassement A incompatible avec le contexte"},
        CasDepassement{"depassement_maitrise", "03", "CS", "M", "S", false, false, "DM incompatible avec le contexte"}),
    [](const ::testing::TestParamInfo<CasDepassement>& i) { return std::string(i.param.nom); });

TEST(ParcoursNational, UnBeneficiaireDeMoinsDe16AnsEnEstExclu) {
  PosteNeuf n;
  PosteControle& p = n.p;
  // The sheet's act is dated 05/03/2026.
  for (const auto& [naissance, concerne] : {std::pair{"20100306", false}, std::pair{"20100304", true},
                                            std::pair{"19700512", true}}) {
    p.ctx.cartes.vitale.benef[0].naissance = N(naissance);
    QString d1, d2;
    EXPECT_EQ(rules::parcours::ExclusionParcours(p.ctx, caresheet::FeuilleEnSaisie(p.ctx), d1, d2, false), concerne)
        << naissance;
  }
}

}  // namespace
