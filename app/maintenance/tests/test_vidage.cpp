// The memory dump of the invoice in progress: the whole text of a new sheet
// and of a sheet with a card, act lines, a CCAM act and formatted groups
// against golden files (reviewed by hand; VELORAND_REGOLD=1 rewrites them),
// the edge cases as assertions, and the file (name, mode, the fixed name).
#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "invoice/enregistrement/enregistrement_feuille.h"
#include "maintenance/vidage.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velorand;
using namespace velorand::maintenance;

namespace {

// Turns expected text into Latin-1 bytes so that it can be searched for in the raw content of a
// dump file. The text passed here is plain ASCII, where Latin-1 and Windows-1252 agree.
QByteArray B(const QString& t) { return t.toLatin1(); }

// Compares the encoded bytes, not the QString, so line ends and accents count too. With the
// variable set, even to an empty value, the golden file in the source tree is rewritten first and
// the comparison then reads back what was just written: such a run proves nothing about the text.
void Golden(const QString& texte, const char* nom) {
  const std::string chemin = velorand::testing::dossierSource() + "/app/maintenance/tests/golden/" + nom;
  const std::string octets = versAnsi(texte).toStdString();
  if (qEnvironmentVariableIsSet("VELORAND_REGOLD")) velorand::testing::writeFile(chemin, octets);
  EXPECT_EQ(velorand::testing::readFile(chemin), octets) << nom;
}

// The type becomes the number written ahead of the fields: Bloc(1110, {"0001", "202603050000"}) is
// expected in the dump as 1110<#F>0001<#F>202603050000<#F>.
SSVbloc Bloc(int type, const QStringList& champs) { return GroupeDeTextes(type, champs); }

class Vidage : public ::testing::Test {
 protected:
  // A practitioner card, a Vitale card of two beneficiaries, two entry lines
  // (a consultation, a CCAM act with modifiers and forcings) and the groups
  // of the invoice being formatted.
  void Remplir() {
    DonneesCPS& cps = ctx_.cartes.cps;
    cps.bloc1cps = Bloc(1, {N("8"), N("99900011122"), N("MARTIN"), N("Jean")});
    // Slot 1 is filled and slot 0 left empty on purpose: the card test checks that situcps(0) does
    // not appear.
    cps.situcps[1] = Bloc(2, {N("1"), N("12345678"), N("9")});
    cps.situec = 1;
    CarteVitale& v = ctx_.cartes.vitale;
    v.assure.groupe = 101;
    v.assure.champs = {N("1"), N("185057512345678"), N("01"), N("751")};
    v.amofamille = {N("00")};
    // No block number is given for the beneficiary, his periods or his mutuelles, yet the dump is
    // expected to put 5, 105 and 107 ahead of their fields. These lists start at 0 here and at 1
    // in the text, so b1 is written as benef(1).
    BeneficiaireVitale b1;
    b1.champs = {N("DUPONT"), N("Émile"), N("19850512")};
    b1.perdamo << QStringList{N("20260101"), N("20261231")};
    b1.percc << PeriodeCouvertureCarte{N("20260101"), N("20261231"), N("0"), N("0100")};
    b1.mutuelles << QStringList{N("12345678"), N("G1")};
    b1.nbrufcomp = 1;
    b1.rufcomp = {N("RUF")};
    BeneficiaireVitale b2;
    b2.champs = {N("DUPONT"), N("Léa")};
    v.benef << b1 << b2;
    v.orgadest = N("01751");
    v.centreinfo = N("751");
    ctx_.cartes.benec = 1;

    sheet::facture& f = ctx_.feuille.facfse;
    f.ident.fsevalid = N("O");
    f.ident.nofse[1] = 412;
    f.couvfse[1] = {N("0"), N("0100"), 0};
    f.datfse = QDate(2026, 3, 5);
    f.nbprest = 2;
    f.tpamo = N("1");
    // The total agrees with the two acts below: 26.50 + 74.85 = 101.35.
    f.mttotal = Montant::DepuisTexte(N("101.35"));
    f.mtdu = Montant::DepuisTexte(N("101.35"));
    f.topcmu = true;
    f.cc.modegestion = 2;
    f.cc.contrat = N("AB");
    f.forcageFACAMO.nb = 1;
    f.forcageFACAMO.elements << N("F1");

    // Acts are numbered from 1, so prest[1] and prest[2] are the two that nbprest counts. Amounts
    // are consistent: 70 % of 26.50 is 18.55.
    sheet::prestation_facturee& c = f.prest[1];
    c.presta = N("C");
    c.complementp = N(" ");
    c.quantite = Decimal::Entier(1);
    c.coefficient = Decimal::Entier(1);
    c.prixunitaire = Decimal::DepuisTexte(N("26.5"));
    c.montantpaye = Montant::DepuisTexte(N("26.50"));
    c.tauxremb = 70;
    c.baseremb = Montant::DepuisTexte(N("26.50"));
    c.rembamo = Montant::DepuisTexte(N("18.55"));
    sheet::prestation_facturee& k = f.prest[2];
    k.presta = N("QZFA001");
    k.quantite = Decimal::Entier(1);
    k.coefficient = Decimal::Entier(1);
    k.prixunitaire = Decimal::DepuisTexte(N("74.85"));
    k.montantpaye = Montant::DepuisTexte(N("74.85"));
    k.prestaCCAM = true;
    k.activiteCCAM = N("1");
    k.modCCAM.modAMO[1] = N("F");
    k.modCCAM.modAMC[1] = N("A");
    // The count is held apart from the list and has to be set with it: a count of 0, or one larger
    // than the list, makes the dump write null instead of the elements.
    k.forcageCCAM.nb = 2;
    k.forcageCCAM.elements << N("E1") << N("E2");
    k.forcageAMO.nb = 1;
    k.forcageAMO.elements << N("5");
    k.forcageacteNGAP.nb = 1;
    k.forcageacteNGAP.elements << N("N1");
    // Index 1 is the first of the five values written, so this one alone gives
    // [Vrai,Faux,Faux,Faux,Faux].
    k.donneeforcee[1] = true;
    k.ChoixFormuleSTSacte.nb = 1;
    k.ChoixFormuleSTSacte.elements << Bloc(4105, {N("052")});
    // A slot whose code is empty is left out, whatever else it holds.
    f.prest[3].montantpaye = Montant::DepuisTexte(N("9"));

    // Entry lines are numbered from 0, but prestfac holds act numbers, which start at 1:
    // saisiefse[0] points to prest[1], the consultation, and saisiefse[1] to prest[2], the CCAM
    // act.
    sheet::lignesaisie& l1 = ctx_.feuille.saisiefse[0];
    l1.datesaisie = N("05/03/2026");
    l1.prestasaisie = N("C");
    l1.prestfac[0] = 1;
    sheet::lignesaisie& l2 = ctx_.feuille.saisiefse[1];
    l2.datesaisie = N("05/03/2026");
    l2.prestasaisie = N("QZFA001");
    l2.prestfac[0] = 2;
    l2.prestfac[3] = 7;  // after a 0: written all the same
    l2.executantligne.numident = N("12345678");

    // The same links seen from the act: act 2 gives {1, 0}, that is saisiefse[1].prestfac[0].
    ctx_.factures.constructeurs.corr_prest[1] = {0, 0};
    ctx_.factures.constructeurs.corr_prest[2] = {1, 0};
    invoice::Appareil& a = ctx_.factures.constructeurs.apparmt;
    a.ident = 7;
    a.libelle = N("SCANNER SALLE 2");
    a.discipline = N("RAD");
    ctx_.feuille.saisieactes.SP_PrixPresta << sheet::tSP_PrixPresta{N("C"), Decimal::DepuisTexte(N("26.5"))};
    // The reference matters: with a plain auto, the groups would go into a local copy and the
    // context would keep none. The empty block in the middle is skipped by the dump without
    // renumbering, so fsessv(0) is followed by fsessv(2).
    auto& g = ctx_.factures.fsessv.groupes();
    g = {Bloc(1110, {N("0001"), N("202603050000")}), SSVbloc{}, Bloc(1610, {N("0001"), N("C")})};
  }

  // Declared before the two references below, which are bound to its content when the fixture is
  // built.
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws_ = essai.espace();
  ContexteApplication& ctx_ = essai.ctx;
};

TEST_F(Vidage, NouvelleFeuilleSansCarte) {
  const QString t = TexteVidage(ctx_);
  Golden(t, "vidage_nouvelle_feuille.txt");
  EXPECT_TRUE(t.startsWith(N("\r\nbloc1cps:0<#F><#F>\r\n")));
  EXPECT_TRUE(t.contains(N("\t\tnofse():[0,0,0,0,0,0,0,0,0,0]\r\n")));
  EXPECT_TRUE(t.contains(N("\t\t\tcouvfse(10).situation:\r\n")));
  EXPECT_TRUE(t.contains(N("\tcorr_prest(1,1),corr_prest(2,1):0,0\r\n")));
  // A date that was never set is written as a midnight time, not as an empty field.
  EXPECT_TRUE(t.contains(N("\t\tdatfse:00:00:00\r\n")));
  EXPECT_TRUE(t.contains(N("\t\ttopcmu:Faux\r\n")));
  EXPECT_TRUE(t.contains(N("apparmt {appareil}\r\n\tident:0\r\n\tlibelle:\r\n\tdiscipline:\r\n")));
  // The names are cut short on purpose: "facfse.prest(" rules out an act line of whatever number,
  // and "situcps(1" also covers a slot 10.
  for (const char* absent : {"situcps(1", "benef(1)", "facfse.prest(", "saisiefse(0)", "fsessv(0", "SP_PrixPresta(1)"})
    EXPECT_FALSE(t.contains(N(absent))) << absent;
}

TEST_F(Vidage, FeuilleAvecCarteActesEtGroupes) {
  Remplir();
  const QString t = TexteVidage(ctx_);
  Golden(t, "vidage_feuille_ccam.txt");
  EXPECT_TRUE(t.contains(N("\t\t\tcbenef(1)\r\n\t\t\t\tperdamo(1):105<#F>20260101<#F>20261231<#F>\r\n")));
  EXPECT_FALSE(t.contains(N("cbenef(2)")));  // nothing in its lists
  EXPECT_FALSE(t.contains(N("facfse.prest(3)")));
  EXPECT_FALSE(t.contains(N("situcps(0)")));
  EXPECT_TRUE(t.contains(N("\t\t\tprestfac(3):7\r\n")));
  EXPECT_TRUE(t.contains(N("\t\tforcageAMO():null\r\n")));  // the consultation's count is 0
  EXPECT_TRUE(t.contains(N("\t\tforcageCCAM():[E1,E2]\r\n")));
  EXPECT_TRUE(t.contains(N("\t\tforcageCCAM():null\r\n")));  // never dimensioned, count 0
  // Two acts are dumped but the name appears once, for the CCAM act: the consultation has no such
  // line at all, where forcageAMO gives it a null.
  EXPECT_EQ(t.count(N("forcageacteNGAP()")), 1);
  EXPECT_TRUE(t.contains(N("\t\tdonneeforcee(1->5):[Vrai,Faux,Faux,Faux,Faux]\r\n")));
  EXPECT_TRUE(t.contains(N("\t\tprixunitaire:74,85\r\n")));
  // The decimal separator is a comma too, so "C,26,5" is a code and one price of 26.5, not three
  // values.
  EXPECT_TRUE(t.contains(N("\tSP_PrixPresta(1): (C,26,5)\r\n")));
  EXPECT_TRUE(t.contains(N("\napparmt {appareil}\r\n\tident:7\r\n\tlibelle:SCANNER SALLE 2\r\n\tdiscipline:RAD\r\n")));
  EXPECT_TRUE(t.contains(N("\tfsessv(0):1110<#F>0001<#F>202603050000<#F>\r\n\tfsessv(2):1610")));

  // A count beyond its list: "null".
  ctx_.feuille.facfse.prest[2].forcageCCAM.nb = 5;
  // Five announced for two present: the whole list becomes null, not just the missing part. The
  // [5] that follows ties the match to the CCAM act, since the consultation's forcageAMO is null.
  EXPECT_TRUE(TexteVidage(ctx_).contains(N("\t\tforcageCCAM():null\r\n\t\tforcageAMO():[5]")));
}

TEST_F(Vidage, FichierDateOuFixeLisibleDuSeulProprietaire) {
  Remplir();
  // The last argument chooses the name: true for one with date and time, false for the fixed one.
  const QString daté = AnalyseMemoire(ctx_, false, true);
  EXPECT_TRUE(QRegularExpression(N("^VL_dump_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.txt$"))
                  .match(QFileInfo(daté).fileName())
                  .hasMatch())
      << QFileInfo(daté).fileName().toStdString();
  EXPECT_EQ(QFileInfo(daté).absolutePath(), QFileInfo(ctx_.espace.log()).absoluteFilePath());
  const QString fixe1 = AnalyseMemoire(ctx_, false, false);
  // Changed between the two dumps so that the content read below shows which one the file holds:
  // finding nbprest:9 proves that the second replaced the first.
  ctx_.feuille.facfse.nbprest = 9;
  const QString fixe2 = AnalyseMemoire(ctx_, false, false);
  EXPECT_EQ(fixe1, fixe2);
  EXPECT_EQ(QFileInfo(fixe2).fileName(), N("VL_dump.txt"));
  // Three dumps leave two files, the dated one and the fixed one.
  EXPECT_EQ(QDir(ctx_.espace.log()).entryList({N("VL_dump*")}, QDir::Files).size(), 2);
  QFile f(fixe2);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray octets = f.readAll();
  EXPECT_TRUE(octets.contains(B(N("\t\tnbprest:9\r\n"))));
  EXPECT_TRUE(octets.endsWith("\r\n\r\n"));
  EXPECT_TRUE(octets.contains("\t\t\t\tmutuelle(1):107<#F>12345678<#F>G1<#F>\r\n"));
  // É has to be the single byte C9; in UTF-8 it would be C3 89. The escape ends at the "m", which
  // is not a hexadecimal digit.
  EXPECT_TRUE(octets.contains("benef(1):5<#F>DUPONT<#F>\xc9mile<#F>"));  // Windows-1252
  struct stat s {};
  ASSERT_EQ(stat(QFile::encodeName(fixe2).constData(), &s), 0);
  // The mask drops the file type bits, leaving read and write for the owner and nothing for group
  // or others.
  EXPECT_EQ(s.st_mode & 0777, 0600u);
}

TEST_F(Vidage, FichierImpossibleAEcrire) {
  // log/ is a file: the dump says why and changes nothing of the sheet.
  Remplir();
  // The directory has to go before a file can take its name. Unlike a read-only directory, this
  // obstacle also stops a test run as root.
  QDir(ctx_.espace.log()).removeRecursively();
  velorand::testing::writeFile(ws_.path("log"), "pas un dossier");
  ASSERT_TRUE(QFileInfo(ctx_.espace.log()).isFile());
  const QString avant = TexteVidage(ctx_);
  // A try block rather than EXPECT_THROW, because the error's description is checked as well.
  try {
    AnalyseMemoire(ctx_, false, false);
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_FALSE(e.description().isEmpty());
  }
  EXPECT_EQ(TexteVidage(ctx_), avant);
}

TEST_F(Vidage, LaSauvegardeLEcritParSonCrochet) {
  // The hook passes on the choice of name alone; the lambda fixes the other argument at false and
  // drops the returned path.
  ctx_.services.facturation.vidageMemoire = ([](ContexteApplication& ctx, bool nomDate) { AnalyseMemoire(ctx, false, nomDate); });
  invoice::ServicesApresEnregistrementContexte apres(ctx_);
  Remplir();
  apres.AnalyseMemoire(false);
  apres.AnalyseMemoire(false);
  EXPECT_EQ(QDir(ctx_.espace.log()).entryList({N("VL_dump*")}, QDir::Files), QStringList{N("VL_dump.txt")});
  // A dump that cannot be written does not stop the save.
  QDir(ctx_.espace.log()).removeRecursively();
  velorand::testing::writeFile(ws_.path("log"), "pas un dossier");
  // The hook lets the error through, as the previous test shows AnalyseMemoire throwing in this
  // state, so it is the calling service that has to absorb it.
  EXPECT_NO_THROW(apres.AnalyseMemoire(true));
}

}  // namespace
