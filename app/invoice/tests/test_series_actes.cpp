// Golden act series: the whole series of one invoice (header, act groups,
// supplements, 1910) for a handful of fixture sheets, kept in
// tests/series/actes_*.txt (one group a line: its number, a blank, its
// fields joined by "|"), each reviewed by hand against the group tables.
// VELORAND_ECRIRE_SERIES=1 rewrites the files from the builders.
#include "actes_test.h"
#include "stockage_test.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

struct Fixture {
  const char* nom;
  OptionsSerie options;
  std::function<void(Poste&)> preparer;
};

SSVbloc Formule(qint32 type, std::initializer_list<const char*> champs) {
  SSVbloc g;
  g.typegroupe = type;
  g.champ.clear();
  for (const char* c : champs) g.champ << QByteArray(c);
  g.nbchamps = static_cast<int32_t>(g.champ.size());
  return g;
}

const Fixture fixtures[] = {
    // Z acts of coefficients 1, 2 and 1 go on the first one's 1610; then an ordinary act.
    {"actes_z_groupes", {}, [](Poste& p) {
       for (const char* m : {"10", "20", "10"}) PoserActe(p, 0, QStringLiteral("Z"), m);
       sheet::prestation_facturee& premier = p.ctx().feuille.facfse.prest[1];
       premier.prixunitaire = Decimal::Entier(5);
       p.ctx().feuille.facfse.prest[2].coefficient = Decimal::Entier(2);
       sheet::prestation_facturee& c = PoserActe(p, 0, QStringLiteral("K"), "45");
       c.coefficient = Decimal(15, 1);
       c.quantite = Decimal::Entier(2);
       c.prixunitaire = Decimal();
     }},
    // A dental surgeon: the tooth list gives the count and one 1710 per tooth.
    {"actes_dents_37", {}, [](Poste& p) {
       p.champSituation(13, QStringLiteral("37"));
       p.ctx().cartes.praticien.categoriepraticien = QStringLiteral("A");
       sheet::prestation_facturee& a = PoserActe(p, 0, QStringLiteral("SC"), "28,92");
       a.detaildent = QStringLiteral("11+12");
       a.ep = QStringLiteral("1");
       a.datep = QStringLiteral("01/03/2026");
     }},
    // A home visit with its travel: the IF allowances, then the IK, after the visit.
    {"actes_deplacement", {}, [](Poste& p) {
       p.f().tpcomp = QStringLiteral("O");
       PoserActe(p, 0, QStringLiteral("V"), "30").mtm = Euros("5");
       sheet::prestation_facturee& ik = PoserActe(p, 0, QStringLiteral("IK"), "12,35");
       ik.quantite = Decimal::Entier(2);
       ik.prixunitaire = Decimal(6175, 3);
       ik.forcageacteNGAP.nb = 1;
       ik.forcageacteNGAP.elements << QStringLiteral("A");
       PoserActe(p, 0, QStringLiteral("IFD"), "0");  // not a travel code: an ordinary act
       PoserActe(p, 0, QStringLiteral("ID"), "3,50").codjustif = 999;
       p.ctx().feuille.totalcomplementaire = Euros("9");
       for (int k = 1; k <= 4; ++k) p.ctx().feuille.facfse.prest[k].rembcomp = Euros("3");
     }},
    // A line that starts with a care-pathway code: the travel groups follow the second act.
    {"actes_parcours", {}, [](Poste& p) {
       PoserActe(p, 0, QStringLiteral("MTD"), "3");
       PoserActe(p, 0, QStringLiteral("V"), "30");
       PoserActe(p, 0, QStringLiteral("IK"), "6");
       PoserActe(p, 1, QStringLiteral("C"), "30");
       p.ctx().feuille.saisiefse[1].preventioncommune = true;
       p.ctx().feuille.saisiefse[1].cpreventionc = QStringLiteral("dépistage");
     }},
    // A CCAM act with modifiers, teeth and forcings, and its executant.
    {"actes_ccam", {}, [](Poste& p) {
       sheet::prestation_facturee& a = PoserActe(p, 0, QStringLiteral("HBJD001"), "43,38", true);
       a.regroupementCCAM = QStringLiteral("ADE ");
       a.activiteCCAM = QStringLiteral("1");
       a.phasetraitementCCAM = QStringLiteral("0");
       a.codjustifCCAM = QStringLiteral("E");
       a.modCCAM.modAMO[1] = QStringLiteral("F");
       a.modCCAM.modAMC = {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("F"), QStringLiteral(" "),
                           QStringLiteral("U")};
       a.detaildent = QStringLiteral("11 12 13");
       a.remboursementexceptionnelCCAM = QStringLiteral("N");
       a.donneeforcee[4] = true;
       a.forcageAMO.nb = 2;
       a.forcageAMO.elements << QStringLiteral("A") << QStringLiteral("B");
       a.forcageAMC.nb = 2;
       a.forcageAMC.elements << QStringLiteral(" ") << QStringLiteral("C");
       a.forcageCCAM.nb = 2;
       a.forcageCCAM.elements << QString() << QStringLiteral("CC8");
       a.mtm = Euros("2");
       sheet::executant& e = p.ctx().feuille.saisiefse[0].executantligne;
       e.numident = QStringLiteral("12345678");
       e.cleident = QStringLiteral("9");
       e.specia = QStringLiteral("1");
       e.lieuexercice = QStringLiteral("CABINET");
     }},
    // Free medical care: the flat supplement after the acts. Paid 25 on a
    // base of 5.50 with 23.50 agreed: the DAP line takes 18 of the exceeding,
    // the act's own line keeps 7, and the invoice totals the act's 25.
    {"actes_forfait_smg", {}, [](Poste& p) {
       p.f().smgfse = QStringLiteral("O");
       p.form.CheckSMG = true;
       p.f().montantsmg = Euros("23,50");
       sheet::prestation_facturee& a = PoserActe(p, 0, QStringLiteral("C"), "25");
       a.baseremb = a.baserembthAMO = Euros("5,50");
       a.rembamo = Euros("3,85");
     }},
    // The complementary tarification input: an invoice formula, and an act with its own.
    {"actes_pour_sts", {true, false}, [](Poste& p) {
       p.ctx().cartes.praticien.utilisationSTS = true;
       p.ctx().factures.constructeurs.miseenformeencours = false;
       p.f().tpcomp = QStringLiteral("O");
       p.form.tpcomp = true;
       p.f().FormuleSTSfacture = Formule(3720, {"41", "30", "1500"});
       PoserActe(p, 0, QStringLiteral("C"), "25");
       sheet::prestation_facturee& b = PoserActe(p, 0, QStringLiteral("HN"), "12");
       b.FormuleSTSacte = Formule(3710, {"2", "21", "P1"});
       b.rembcompforce = true;
     }},
};

}  // namespace

TEST(SeriesActes, LesSeriesDesFeuillesTypesRestentCellesRelues) {
  for (const Fixture& f : fixtures) {
    BasesDeTest b(Moteur::SQLite);
    Poste p;
    p.ctx().bases = b.autrePoste();
    f.preparer(p);
    const qint16 statut = Serie(p, 1, f.options);
    const CompteursTaille& t = p.ctx().factures.compteurs;
    const QString serie = QStringLiteral("statut %1, actes %2, compteurs %3 %4 %5 %6 %7\n")
                              .arg(statut)
                              .arg(p.ctx().factures.constructeurs.nbactesfse)
                              .arg(t.actes)
                              .arg(t.complements)
                              .arg(t.deplacements)
                              .arg(t.poidsdetails)
                              .arg(t.codages) +
                          p.Serie() + u'\n';
    ComparerSerie(DossierSeries(), f.nom, serie);
  }
}
