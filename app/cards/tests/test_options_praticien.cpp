// Loading the practitioner's options works out the ceiling of the
// out-of-pathway majoration once, from the regulated prices of ACTE_HP and
// TAUX_UNCAM, over fresh SQLite bases; and enables the care sheet's invoice
// mode "TLA" by the workstation's setting and the practitioner's speciality.
#include "cards/cps/lecture_cps.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/profil.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "data/tests/bases_test.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::cards;

namespace {

class OptionsPraticien : public ::testing::Test {
 protected:
  data::test::BasesDeTest b{data::Moteur::SQLite};
  velorand::testing::ContexteEssai essai{b.poste()};
  ContexteApplication& ctx = essai.ctx;
};

TEST_F(OptionsPraticien, PlafondDeLaMajorationHorsParcours) {
  ctx.parametres.suffixeeuro = N("e");  // as the start-up sets it
  ctx.bases->executer(N("delete from prixprestE where Prestation in ('CS', 'MPC')"));
  for (auto [code, prix] : {std::pair{"CS", 23.0}, std::pair{"MPC", 2.0}})
    ctx.bases->executer(N("insert into prixprestE (specia, Prestation, zonetarif, convention, prixconv, debutvalid, "
                          "finvalid) values (1, ?, 10, 1, ?, ?, ?)"),
                        {N(code), prix, ctx.bases->valeurDate(QDate(2000, 1, 1)),
                         ctx.bases->valeurDate(QDate(2099, 12, 31))});
  const auto parametre = [&](const char* nom, const char* valeur) {
    ctx.bases->executer(N("delete from parametres where nom = ?"), {N(nom)});
    ctx.bases->executer(N("insert into parametres (nom, valeur) values (?, ?)"), {N(nom), N(valeur)});
  };
  parametre("ACTE_HP", "CS+MPC");
  parametre("TAUX_UNCAM", "1000");
  cps::ChargeOptionsPraticien(ctx);
  EXPECT_EQ(ctx.parcours.plafondmtm, Montant::DepuisCentimes(250));
  // A rate that is no number: the ceiling of 5,00.
  parametre("TAUX_UNCAM", "dix");
  cps::ChargeOptionsPraticien(ctx);
  EXPECT_EQ(ctx.parcours.plafondmtm, Montant::DepuisCentimes(500));
}

TEST_F(OptionsPraticien, LeModeTLASuitLeReglageEtLaSpecialite) {
  struct Cas {
    const char* tla;  // [general] TLA
    const char* specialite;
    bool actif;
  } cas[] = {
      {"1", "36", false},  // a speciality that cannot use the terminal
      {"1", "01", true},
      {"1", "06", false},
      {"1", "78", false},
      {"2", "21", true},
      {"0", "01", false},
      {"", "01", false},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(std::string(k.tla) + " " + k.specialite);
    EcrireTexte(ctx.fichierinilocal, "general", "TLA", N(k.tla));
    QSqlQuery q = ctx.bases->executer(N("insert into praticien (nomps, specialite) values ('TLA', ?) returning IdPS"),
                                      {N(k.specialite)});
    ASSERT_TRUE(q.next());
    ctx.cartes.praticien.idpscourant = q.value(0).toInt();
    q.finish();
    FormulaireCartesDonnees formulaire(ctx.feuille);
    formulaire.activerCaseFeuille(N("mdfse(4)"), !k.actif);
    cps::ChargeOptionsPraticien(ctx, &formulaire);
    EXPECT_EQ(ctx.parametres.tlaactif, k.actif);
    EXPECT_EQ(formulaire.inactives.value(N("mdfse(4)")), !k.actif);
  }
  // No row for the practitioner: the option and the mode left as they were.
  EcrireTexte(ctx.fichierinilocal, "general", "TLA", N("0"));
  ctx.parametres.tlaactif = true;
  ctx.cartes.praticien.idpscourant = 999999;
  FormulaireCartesDonnees formulaire(ctx.feuille);
  cps::ChargeOptionsPraticien(ctx, &formulaire);
  EXPECT_TRUE(ctx.parametres.tlaactif);
  EXPECT_FALSE(formulaire.inactives.contains(N("mdfse(4)")));
}

}  // namespace
