// The care-sheet boxes that the header groups read, from the box to the
// group: "Alsace-Moselle" to field 1 of 1511, the adherent number to field 2
// of 1321 (cards of the oldest layout).
#include "entete_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

class CasesEntete : public ::testing::Test {
 protected:
  CasesEntete()
      : controleur(p.ctx(), modele, std::make_unique<caresheet::CrochetsFormsoinSansAnalyseur>(p.ctx(), modele)) {}
  QString construire(qint16 (GroupesEntete::*builder)()) {
    p.form = LireFormulaireFacture(caresheet::LireFormsoin(modele));
    return p.construire(builder);
  }

  Poste p;
  caresheet::ModeleFormsoin modele;
  caresheet::ControleurFormsoin controleur;
};

}  // namespace

TEST_F(CasesEntete, LaCaseAlsaceMoselleVaAuGroupe1511) {
  p.f().ident.fsevalid = N("N");
  modele.definirValeur(N("alsacemosnew"), 1);
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1511), N("1511 |O"));
  modele.definirValeur(N("alsacemosnew"), 0);
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1511), N("1511 |N"));
}

TEST_F(CasesEntete, LeNumeroDAdherentVaAuGroupe1321) {
  p.ctx().cartes.positions.dispositionvitale = 0;
  modele.definirTexte(N("noadh"), N("ab7"));
  const QString g = construire(&GroupesEntete::FormaterGroupe1321);
  EXPECT_EQ(g.section(u'|', 2, 2), N("AB7     ")) << g.toStdString();
}

// The boxes of the tiers-payant and proof frames, from the box to groups
// 1410 and 1420: "100% par Médecin SNCF" makes a regime-4 tiers payant code
// 5, "Avance de frais" field 1; the proof's nature, date and origin.
TEST_F(CasesEntete, LesCasesDuTiersPayantEtDeLaPieceVontAux1410Et1420) {
  sheet::facture& f = p.f();
  f.tpamo = N("O");
  f.tpcomp = N("O");
  p.ctx().feuille.totalcomplementaire = Montant::DepuisCentimes(500);
  f.cc.modegestion = 2;
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1410), N("1410 2|"));
  f.cc.modegestion = 1;
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1410), N("1410 3|"));
  f.tpcomp = N("N");
  p.ctx().cartes.vitale.assure.regime = N("04");
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1410), N("1410 2|"));
  modele.definirValeur(N("Check3"), 1);
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1410), N("1410 5|"));
  modele.definirValeur(N("decavf"), 1);
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1410), N("1410 5|O"));

  f.ident.fsevalid = N("N");
  modele.definirIndex(N("Combonpj"), 2);
  modele.definirTexte(N("origpj"), N("5"));
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1420), N("1420 2|200301120000|005"));
  modele.definirIndex(N("Combonpj"), 1);
  EXPECT_EQ(construire(&GroupesEntete::FormaterGroupe1420), N("1420 1|200301120000|"));
}

// The names typed in the pathway boxes reach 1180, folded, for a patient
// sent by the treating doctor (IPS O); for IPS T they stay out.
TEST_F(CasesEntete, LeMedecinOrienteurTapeVaAuGroupe1180) {
  modele.definirTexte(N("nomoriente"), N(" Müller "));
  modele.definirTexte(N("prenomoriente"), N("Zoé"));
  p.f().IPS = N("O");
  p.f().topMT = N("T");
  const QString g = construire(&GroupesEntete::FormaterGroupe1180);
  EXPECT_EQ(g.section(u'|', 4, 5), N("MULLER|ZOE")) << g.toStdString();
  p.f().IPS = N("T");
  const QString t = construire(&GroupesEntete::FormaterGroupe1180);
  EXPECT_EQ(t.section(u'|', 4, 5), N("|")) << t.toStdString();
}
