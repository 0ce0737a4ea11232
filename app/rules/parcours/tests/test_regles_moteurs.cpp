// test-servers: postgres
// The rule tables read the same on both engines: a T152 age criterion and NIR
// mask, a T153 nature, a T05BIS literal with its blank, the T14 majoration,
// the convention price in force, the situation list.
#include "parcours_test.h"

#include "rules/parcours/calcul_parcours.h"
#include "rules/parcours/depassements.h"
#include "rules/parcours/exclusions.h"
#include "rules/parcours/liste_parcours.h"
#include "rules/parcours/medecin_traitant.h"
#include "rules/parcours/smg.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

// Needs no state of its own: the class just carries the engine parameter, and the sheet is built
// inside the test.
class ReglesMoteurs : public ::testing::TestWithParam<data::Moteur> {};

// One long scenario on a single base: each section adds its rule row and checks the answer, and
// later sections run with the earlier rows still there. Keep the order when adding a section.
TEST_P(ReglesMoteurs, TablesDesRegles) {
  FeuilleParcours f(GetParam());
  sheet::prestation_facturee& a = f.Acte(0, "C", "16/03/2026");
  a.complementp = N("F");
  a.baseremb = Montant::DepuisTexte(N("23.00"));
  a.tauxremb = 70;
  QString d1, d2;
  // Base line before any insert: these answers must flip later through the added rows alone.
  EXPECT_TRUE(ExclusionParcours(f.ctx, f.sujet(), d1, d2, false));
  EXPECT_TRUE(RechercherT153(f.ctx, f.ctx.feuille, 0, 0));
  EXPECT_FALSE(ContexteUrgenceActes(f.ctx, f.sujet()));

  f.Executer(N("insert into T153 (Prestation, natureassu) values ('C', 'R')"));
  // The T153 row alone changes nothing; it takes effect once matfse is "O". The field is put back
  // to "N" afterwards so that this rule stays out of the sections below.
  EXPECT_TRUE(RechercherT153(f.ctx, f.ctx.feuille, 0, 0));
  f.ctx.feuille.facfse.matfse = N("O");
  EXPECT_FALSE(RechercherT153(f.ctx, f.ctx.feuille, 0, 0));
  f.ctx.feuille.facfse.matfse = N("N");

  // The stored literal ends with a blank while the act carries "F" without one. They must match on
  // both engines, whatever each does with trailing blanks.
  f.Executer(N("insert into T05BIS (Prestation, complement) values ('C', 'F ')"));
  EXPECT_TRUE(ContexteUrgenceActes(f.ctx, f.sujet()));

  // The mask is bound as a value, which keeps its question marks apart from the statement's own
  // placeholder.
  f.Executer(N("insert into T152 (libelle, regime, caisse, centre, NIR, agemina, agemaxa) values ('x', 0, 0, 0, ?, 16, 0)"),
             {N("1????????????")});
  // Emptied so that nothing left by the first call is carried into this one.
  d1.clear();
  d2.clear();
  EXPECT_FALSE(ExclusionParcours(f.ctx, f.sujet(), d1, d2, false));

  f.Executer(N("insert into T14 (natureassu, regime, caisse, Prestation, parcours, topMT, tauxhorsparcours) "
               "values ('M', 0, 0, 'C', '', '', 40)"));
  f.ctx.feuille.facfse.modulationtaux = true;
  EntreesParcours e;
  e.regime = 1;
  e.plafondmtm = Montant::DepuisCentimes(230);
  CalculerParcours(f.ctx.feuille.facfse, f.ctx.feuille.saisiefse[0], a, e, ChargerT14(*f.ctx.bases));
  // The expected amount is the 230 cents given as plafondmtm.
  EXPECT_EQ(a.mtm, Montant::DepuisCentimes(230));
  // The rows read for this sheet alone give the same majoration.
  a.mtm = Montant();
  CalculerParcours(f.ctx.feuille.facfse, f.ctx.feuille.saisiefse[0], a, e, ChargerT14(*f.ctx.bases, &e));
  EXPECT_EQ(a.mtm, Montant::DepuisCentimes(230));

  f.Executer(N("delete from prixprestE"));
  // The end of validity is set far beyond the date asked for, 5 March 2026, so this price is in
  // force; valeurDate puts the date in the form the engine expects.
  f.Executer(N("insert into prixprestE (convention, Prestation, prixconv, finvalid) values (1, 'CS', 25, ?)"),
             {f.ctx.bases->valeurDate(QDate(2099, 12, 31))});
  EXPECT_EQ(PrixConventionActe(*f.ctx.bases, N("E"), N("CS"), QDate(2026, 3, 5)), 25.0);

  // Yes/No columns of A0T2, prestaqual and T17BIS (a truth of -1).
  f.Executer(N("delete from A0T2"));
  f.Executer(N("delete from prestaqual"));
  f.Executer(N("insert into A0T2 (convention, coord, specialite, nonspecialite, qd, CMUC, IPS, declamt) "
               "values (1, 'N', 0, 99, 'C', ?, ' ', ?)"),
             {0, -1});
  f.Executer(N("insert into prestaqual (codeprestation, dmde) values ('CS', 0)"));
  QString option = N("N");
  // Three calls on the same row: the second changes just the last code to CS, the third just the
  // flag to true, and either change is enough to lose the match.
  EXPECT_TRUE(RechercherA0T2(f.ctx, N("C"), N("01"), N("1"), option, false, 1, N(" "), N("C")));
  EXPECT_FALSE(RechercherA0T2(f.ctx, N("C"), N("01"), N("1"), option, false, 1, N(" "), N("CS")));
  EXPECT_FALSE(RechercherA0T2(f.ctx, N("C"), N("01"), N("1"), option, true, 1, N(" "), N("C")));
  f.Executer(N("delete from T17BIS"));
  f.Executer(N("insert into T17BIS (convention, coord, acte, encmu, horscmu, parcours) values (1, ?, 'MCG', ?, ?, 'SH')"),
             {-1, 0, -1});
  // The two calls differ by one letter. S is among the letters of the row's parcours value SH and
  // gives false; T is not and gives true.
  EXPECT_FALSE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("O"), false, N("S"), N("MCG")));
  EXPECT_TRUE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("O"), false, N("T"), N("MCG")));

  // The SMG agreement mark (-1) read as a truth.
  f.Executer(N("delete from prestadiv where codeprestation = 'C'"));
  f.Executer(N("insert into prestadiv (codeprestation, SDSMG) values ('C', -1)"));
  // Reading the mark as a number greater than 0 would miss the -1. V gets no row here and must
  // answer false.
  EXPECT_TRUE(ActeSoumisAccordSMG(*f.ctx.bases, N("C")));
  EXPECT_FALSE(ActeSoumisAccordSMG(*f.ctx.bases, N("V")));

  // A typed name with a quote reaches SQL bound; the engine gives the colleague's key.
  f.Executer(N("insert into patient (nom, prenom) values ('MARTIN', 'Paul')"));
  QSqlQuery p = f.ctx.bases->executer(N("select max(identifiant) from patient"));
  ASSERT_TRUE(p.next());
  f.ctx.idpatientcourant = p.value(0).toInt();
  // Ends the read, so that no open result set remains on the base while MajMedecinTraitant writes.
  p.finish();
  f.Ini("optionautmt=2\n");
  MajMedecinTraitant(f.ctx, N("D'ARC"), N("Jeanne"));
  QString nom, prenom;
  // Follows the stored link back to the names, so it also proves that the declaration holds the
  // right colleague key on each engine.
  EXPECT_TRUE(ChargerMedecinTraitant(*f.ctx.bases, f.ctx.idpatientcourant, nom, prenom));
  EXPECT_EQ(nom, N("D'ARC"));
  EXPECT_EQ(prenom, N("Jeanne"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ReglesMoteurs,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);

}  // namespace
