// test-servers: postgres
// The work-accident organisation: the four lookups of gestionAccident as a
// table of rows and codes on both engines, then the check's tests on a
// secured or degraded work-accident sheet, messages in order.
#include "controle_test.h"

#include "invoice/controle/gestion_accident.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;
using velorand::data::Moteur;
using velorand::data::test::BasesDeTest;

namespace {

void Ligne(data::BasesDonnees& b, int regime, int caisse, int centre, int risque, int fse, int ps, int ic) {
  b.executer(QStringLiteral("insert into gestionAccident (regime, caisse, centre, risqueat, fseAT, fseatps, fseatic) "
                            "values (?, ?, ?, ?, ?, ?, ?)"),
             {regime, caisse, centre, risque, fse, ps, ic});
}

class Recherches : public ::testing::TestWithParam<Moteur> {};

TEST_P(Recherches, LaLigneLaPlusPreciseGagne) {
  BasesDeTest b(GetParam());
  b->executer(QStringLiteral("delete from gestionAccident"));
  Ligne(*b, 1, 0, 0, -1, -1, 0, -1);
  Ligne(*b, 1, 123, 0, 0, 0, -1, 0);
  Ligne(*b, 1, 123, 45, 0, -1, 0, -1);
  Ligne(*b, 2, 0, 0, 0, -1, -1, -1);
  struct Cas {
    const char *regime, *caisse, *centre;
    int risque, fse, ps, ic;
  };
  const Cas cas[] = {
      {"01", "123", "46", -1, 0, -1, 0},    // the caisse row over the regime row
      {"01", "123", "45", -1, -1, 0, -1},   // the exact centre over centre 0
      {"1", "124", "45", -1, -1, 0, -1},    // only the regime row
      {" 01 ", "", "", -1, -1, 0, -1},      // trimmed; an empty caisse is 0
      {"01", "ABC", "X", -1, -1, 0, -1},    // alphabetic codes are 0
      {"02", "751", "0031", 0, -1, -1, -1}, // a regime that leaves the risk
      {"03", "751", "0031", 0, 0, 0, 0},    // no row
      {"XX", "0", "0", 0, 0, 0, 0},         // not a regime
  };
  for (const Cas& c : cas) {
    const QString r = N(c.regime), ca = N(c.caisse), ce = N(c.centre);
    const std::string trace = std::string(c.regime) + "/" + c.caisse + "/" + c.centre;
    EXPECT_EQ(RisqueATGere(*b, r), c.risque) << trace;
    EXPECT_EQ(FseATAutorisee(*b, r, ca, ce), c.fse) << trace;
    EXPECT_EQ(FseATPremiersSoins(*b, r, ca, ce), c.ps) << trace;
    EXPECT_EQ(FseATCaisseCarte(*b, r, ca, ce), c.ic) << trace;
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Recherches, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

// A work-accident sheet on the check's workstation: the card's insurer
// 01/751/0031, the typed insurer as given.
class OrganismeAccident : public ::testing::Test {
 protected:
  OrganismeAccident() {
    p.ctx.bases->executer(QStringLiteral("delete from gestionAccident"));
    p.f().acctfse = N("O");
    p.f().ident.fsevalid = N("O");
    // The accident's date and the tiers payant the sheet-level tests ask for.
    p.f().dateaccmat = N("01/03/2026");
    p.cocher("tpamo");
    p.f().tpamo = N("O");
  }
  void assureur(const char* regime, const char* caisse, const char* centre) {
    p.modele.definirTexte(N("regacc"), N(regime));
    p.modele.definirTexte(N("caisseacc"), N(caisse));
    p.modele.definirTexte(N("centacc"), N(centre));
  }
  PosteControle p;
};

TEST_F(OrganismeAccident, FeuilleSecuriseeDeLAssureurDeLaCarteAdmise) {
  Ligne(*p.ctx.bases, 1, 0, 0, -1, -1, -1, -1);
  assureur("01", "751", "0031");
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
}

TEST_F(OrganismeAccident, FeuilleSecuriseeSansLignesEnOrdre) {
  assureur("01", "751", "0031");
  p.modele.definirValeur(N("prems"), 1);
  p.repondre({OK, OK, OK, OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(),
            (QStringList{N("Le régime 01 ne permet pas l'envoi de FSE en Accident travail"),
                         N("Accident du travail non géré par le régime 01"),
                         N("Le régime 01 ne permet pas l'envoi de FSE en Accident travail"),
                         N("Le régime 01 ne permet pas l'envoi de FSE aux premiers soins en Accident travail")}));
  EXPECT_TRUE(p.vus[1].contains(N("01\n\rVous pouvez abandonner")));
}

// The insurer written on the card as the sheet's ("Caisse en carte") must
// accept the work-accident FSE sent to it.
TEST_F(OrganismeAccident, CaisseEnCarteRefuseeParLAssureurDeLaCarte) {
  Ligne(*p.ctx.bases, 1, 0, 0, -1, -1, -1, 0);
  assureur("01", "751", "0031");
  p.modele.definirLegende(N("Label27"), N("Caisse en carte"));
  p.repondre({OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.vus.value(0).section(N("\n\r"), 0, 0),
            N("Le régime 01 n'autorise pas l'envoi de FSE AT à l'organisme inscrit en carte\r\n"
              "Vous devez faire une feuille de soins papier"));
  EXPECT_EQ(p.vus.size(), 1);
  // "Caisse feuillet AT": the card's organisation is not asked.
  p.modele.definirLegende(N("Label27"), N("Caisse feuillet AT"));
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
}

TEST_F(OrganismeAccident, AssureurTapeDifferentEtAnnulerTermine) {
  Ligne(*p.ctx.bases, 2, 0, 0, -1, -1, -1, -1);
  Ligne(*p.ctx.bases, 1, 0, 0, -1, -1, -1, -1);
  assureur("02", "", "");
  p.repondre({OK, OK, OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(),
            (QStringList{N("L'organisme gestionnaire du risque AT ne permet pas l'envoi de FSE en mode sécurisé en "
                           "Accident travail pour ce patient (régimes différents)"),
                         N("La caisse de l'organisme gestionnaire du risque AT doit être indiqué pour ce patient "
                           "(onglet divers)"),
                         N("Le centre de l'organisme gestionnaire du risque AT doit être indiqué pour ce patient "
                           "(onglet divers)")}));
  p.repondre({ANNULER});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.vus.size(), 1);
}

TEST_F(OrganismeAccident, CodesTapesComparesTelsQueTapes) {
  // "1" is regime 1 for the lookups, but not the card's "01" for the comparisons.
  Ligne(*p.ctx.bases, 1, 0, 0, -1, -1, -1, -1);
  assureur("1", "751", "0031");
  p.repondre({OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes().value(0),
            N("L'organisme gestionnaire du risque AT ne permet pas l'envoi de FSE en mode sécurisé en Accident "
              "travail pour ce patient (régimes différents)"));
}

TEST_F(OrganismeAccident, FeuilleDegradeeLanceTest3OuTest2SelonLeRegime) {
  p.f().ident.fsevalid = N("N");
  p.modele.definirIndex(N("Combonpj"), 3);  // the Vitale card as document
  assureur("01", "751", "0031");
  p.repondre({OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(),
            QStringList{N("Le régime 01 ou la caisse 751 ne permet pas l'envoi de FSE en Accident travail")});
  // "03": test 2, whose lookups are on the card's insurer only when the
  // typed regime is the card's: nothing to report.
  assureur("03", "751", "0031");
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
}

TEST_F(OrganismeAccident, GroupeCarteSansOrganisme) {
  // The card's group names no organisation: only the national row (0, 0, 0)
  // decides. Without it the FSE is refused, even though the card's own
  // insurer allows it.
  p.ctx.cartes.vitale.accidenttravail = QStringList{QString(), N("x")};
  Ligne(*p.ctx.bases, 1, 0, 0, -1, -1, -1, -1);
  assureur("01", "751", "0031");
  p.repondre({OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("Le régime 01 ne permet pas l'envoi de FSE en Accident travail")});
  // A national row refusing: refused, even with the card's insurer allowing.
  Ligne(*p.ctx.bases, 0, 0, 0, 0, 0, 0, 0);
  p.repondre({OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("Le régime 01 ne permet pas l'envoi de FSE en Accident travail")});
  // A national row allowing: nothing to report.
  p.ctx.bases->executer(QStringLiteral("update gestionAccident set fseAT = -1 where regime = 0"));
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
  // A card naming its organisation skips tests 2 to 8.
  p.ctx.bases->executer(QStringLiteral("update gestionAccident set fseAT = 0 where regime = 0"));
  p.ctx.cartes.vitale.accidenttravail = QStringList{N("01751"), N("x")};
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
}

}  // namespace
