// Golden header series: the groups 1110 to 1515 of a handful of fixture
// sheets, kept as files in tests/series (one group a line: its number, a
// blank, its fields joined by "|"; a control character written \xNN), each
// reviewed by hand against the group tables. VELORAND_ECRIRE_SERIES=1
// rewrites the files from the builders, for a new review.
#include "entete_test.h"
#include "stockage_test.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// Each row describes one sheet: preparer changes a freshly built Poste, entete(pourSTS) builds its
// header groups, and the returned status with the text of p.Serie() is compared with the stored
// series called nom. The test makes new databases and a new Poste for every row, so rows share no
// state, their order is free, and a row must set whatever it needs beyond the defaults.
struct FixtureEntete {
  // Names the stored series as well as the row, so it has to be unique: two rows with one name
  // would be compared with the same text.
  const char* nom;
  bool pourSTS;
  std::function<void(Poste&)> preparer;
};

const FixtureEntete fixturesEntete[] = {
    {"medecin_securise", false, [](Poste& p) {
       p.f().datpres = QStringLiteral("02/03/2026");
       p.f().idprescription = QStringLiteral("ORD-2026-17");
     }},
    {"degradee_accident_travail", false, [](Poste& p) {
       p.form.mdfse = 2;
       p.f().ident.fsevalid = QStringLiteral("N");
       p.f().acctfse = QStringLiteral("O");
       p.f().dateaccmat = QStringLiteral("01/03/2026");
       p.f().noacc = QStringLiteral("12345678");
       p.f().cleacct = QStringLiteral("2");
       p.f().tpamo = QStringLiteral("O");
       p.form.accidenttravail = true;
       p.form.regacc = QStringLiteral("2");
       p.form.caisseacc = QStringLiteral("352");
       p.form.centacc = QStringLiteral("3491");
       p.form.indexCombonpj = 2;
       p.form.donneeCombonpj = 2;
       p.form.origpj = QStringLiteral("5");
       p.form.datepj = QStringLiteral("01/03/2026");
       p.f().atnbjours = QStringLiteral("3");
       p.f().atdatefin = QStringLiteral("03/03/2026");
     }},
    {"soins_gratuits", false, [](Poste& p) {
       p.f().smgfse = QStringLiteral("O");
       p.form.CheckSMG = true;
       // The same 23.50 is given twice, as the form's text and as a parsed amount in the invoice.
       // Change both together, or the form and the invoice disagree.
       p.form.SMGMT = QStringLiteral("23,50");
       p.f().montantsmg = Montant::DepuisTexte(QStringLiteral("23,50"));
     }},
    {"dre_gestion_separee", false, [](Poste& p) {
       p.form.DRE = true;
       p.f().tpamo = QStringLiteral("O");
       p.f().tpcomp = QStringLiteral("N");
       // Set although this row passes false for pourSTS: the practitioner's setting and the
       // argument of entete are separate inputs.
       p.ctx().cartes.praticien.utilisationSTS = true;
       p.ctx().complementaires.numeroconvention = 4;
       sheet::complemebtairemutuelle& cc = p.f().cc;
       cc.modegestion = 2;
       cc.typecontrat = QStringLiteral("12");
       cc.contrat = QStringLiteral("ct-884");
       cc.contratEDI = QStringLiteral("EDI884");
       cc.noadherent = QStringLiteral("a778");
       cc.identifiantassureAMC = QStringLiteral("000000000077812");
       cc.indictrt = QStringLiteral("03");
       cc.Routage = QStringLiteral("R1");
       cc.hote = QStringLiteral("H01");
       cc.domaine = QStringLiteral("amc.example");
       cc.piecejustif = QStringLiteral("0");
       cc.nonaccordAMO = QStringLiteral("N");
       cc.typeconvention = QStringLiteral("TC");
       // Nine characters: the five of CRIT? and four NULs. A NUL that reaches a group stays
       // visible in the stored text, as \x00.
       cc.criteresecondaire = QStringLiteral("CRIT?") + QString(4, QChar(0));
       cc.normeretour = QStringLiteral("N?1");
       p.services.numeroComplementaire = QStringLiteral("88123456");
     }},
    {"remplacement", false, [](Poste& p) {
       PraticienCourant& r = p.ctx().cartes.praticien;
       r.moderemplacement = 1;
       r.noidentfacremplace = QStringLiteral("99900022");
       r.cleidentfacremplace = QStringLiteral("8");
       r.nomremplace = QStringLiteral("Lefèvre");
       r.prenomremplace = QStringLiteral("Hélène");
       // Repeats the number given in noidentfacremplace above; keep the two equal.
       p.champSituation(10, QStringLiteral("99900022"));
     }},
    {"pour_sts", true, [](Poste& p) {
       p.ctx().cartes.praticien.specialiteparcours = true;
       p.ctx().cartes.praticien.utilisationSTS = true;
       p.f().IPS = QStringLiteral("O");
       p.f().topMT = QStringLiteral("T");
       p.form.nomoriente = QStringLiteral("Gérard");
       p.form.prenomoriente = QStringLiteral("Anaïs");
       p.f().tpcomp = QStringLiteral("O");
       p.ctx().feuille.totalcomplementaire = Montant::DepuisTexte(QStringLiteral("7,50"));
       sheet::complemebtairemutuelle& cc = p.f().cc;
       cc.modegestion = 1;
       cc.noamc = QStringLiteral("amc1");
       // Two NULs are not an empty string: size() is 2 and isEmpty() is false, so a plain
       // emptiness test takes this contract type as filled.
       cc.typecontrat = QString(2, QChar(0));
       p.ctx().complementaires.numeroconvention = 9;
     }},
};

}  // namespace

TEST(SeriesEntete, LesSeriesDesFeuillesTypesRestentCellesRelues) {
  for (const FixtureEntete& f : fixturesEntete) {
    // Declared before p, and so destroyed after it, because p uses the bases that b gives.
    BasesDeTest b(Moteur::SQLite);
    Poste p;
    p.ctx().bases = b.autrePoste();
    f.preparer(p);
    const qint16 statut = p.entete(f.pourSTS);
    // The status opens the text, so a builder that returns another status with unchanged groups
    // still fails the comparison.
    const QString serie = QStringLiteral("statut ") + QString::number(statut) + u'\n' + p.Serie() + u'\n';
    ComparerSerie(DossierSeries(), f.nom, serie);
  }
}
