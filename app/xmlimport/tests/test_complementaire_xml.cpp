// test-servers: postgres
// The complementary part of an imported sheet on a real base: the file's
// contract in the card data (AMC or mutuelle records), then facfse.cc from
// the file and the convention the complementary contracts' lookup finds for
// the beneficiary (CMU contract, AMC signatory, the card's AMC number when
// routed "RO"), the CMU choices.

#include "caresheet/formsoin/tests/crochets_test.h"

#include "cards/vitale/positions_vitale.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/complementaire_xml.h"

namespace velorand::xmlimport {
namespace {

class ComplementaireXml : public caresheet::formsoin::test::CrochetsFeuille,
                          public ::testing::WithParamInterface<data::Moteur> {
 protected:
  ComplementaireXml() : CrochetsFeuille(GetParam()), formulaire(ctx.feuille) {}
  void SetUp() override {
    generaliste();
    // A single convention found is taken without the choice window.
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\nafficheconventionunique=0\n");
    ctx.complementaires.numcontratcmubis = N("88888888");
    carteLue({BeneficiaireVitale{}});
    x = InitDonneesXML(false, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    x.IDFSEADHCOMP = N("ad42");
    x.IDFSETRAITEMENTCOMP = N("5");
    x.IDFSEDEBVALIDCOMP = N("01/03/2024");
    x.IDFSEFINVALIDCOMP = N("31/12/2026");
    x.IDFSEROUTAGECOMP = N("ab");
    x.IDFSEDOMAINECOMP = N("dom.fr");
    x.IDFSECODESTS = N("S");
  }
  const BeneficiaireVitale& ben() { return ctx.cartes.vitale.beneficiaire(1); }
  void remplir() {
    ctx.importxml.donnees = x;
    RemplirComplementaireXML(source, QDate(2026, 3, 2));
  }

  DonneesXML x;
  cards::FormulaireCartesDonnees formulaire;
  cards::rights::SourceDroits source{ctx, ctx.feuille, formulaire};
};

TEST_P(ComplementaireXml, LeContratDuFichierDansLesDonneesCarte) {
  using L = QList<QStringList>;
  const QStringList periode{N("202403010000"), N("202612310000")};
  const QStringList deuxPeriodes[] = {{N("202401010000"), N("202412310000")}, {N("202501010000"), N("202612310000")}};
  struct Cas {
    const char* nom;
    const char* contrat;
    int modegestion;
    const char* traitement;
    L mutuellesCarte, periodesCarte;  // the card's before
    L mutuelles, periodes, amc;       // after
    L amcCarte = {};                  // the card's AMC records before
  } cas[] = {
      {"mutuelle of 8", "12345678", 1, "5", {}, {}, {{"12345678", "OOOOOOOO", "05", "", "", "S"}}, {periode}, {}},
      {"short number padded", "1234", 1, "5", {}, {}, {{"00001234", "OOOOOOOO", "05", "", "", "S"}}, {periode}, {}},
      {"empty indicator", "1234", 1, "", {}, {}, {{"00001234", "OOOOOOOO", "", "", "", "S"}}, {periode}, {}},
      {"AMC of 10 replaces the mutuelle", "abcde12345 ", 1, "5", {{"1", "O", "", "", "", ""}}, {periode}, {}, {},
       {{"ABCDE12345", "", "AD42", "05", "202403010000", "202612310000", "AB", "", "DOM.FR", "S", "", ""}}},
      {"management 2: AMC", "12345678", 2, "", {}, {}, {}, {},
       {{"12345678", "", "AD42", "00", "202403010000", "202612310000", "AB", "", "DOM.FR", "S", "", ""}}},
      {"second period of the card", "4321", 1, "5", {{"11111111", "O", "", "", "", ""}, {"22222222", "O", "", "", "", ""}},
       {deuxPeriodes[0], deuxPeriodes[1]}, {{"11111111", "O", "", "", "", ""}, {"4321", "O", "", "", "", ""}},
       {deuxPeriodes[0], deuxPeriodes[1]}, {}},
      {"card period not a date", "4321", 1, "5", {{"11111111", "O", "", "", "", ""}}, {{"2025XX010000", "202612310000"}},
       {{"11111111", "O", "", "", "", ""}}, {{"2025XX010000", "202612310000"}}, {}},
      {"first card period without dates ends the search", "4321", 1, "5",
       {{"11111111", "O", "", "", "", ""}, {"22222222", "O", "", "", "", ""}}, {{"", ""}, deuxPeriodes[1]},
       {{"11111111", "O", "", "", "", ""}, {"22222222", "O", "", "", "", ""}}, {{"", ""}, deuxPeriodes[1]}, {}},
      {"AMC record without dates covers nothing: the first is overwritten", "abcde12345", 1, "5", {}, {}, {}, {},
       {{"ABCDE12345", "", "AD42", "05", "202403010000", "202612310000", "AB", "", "DOM.FR", "S", "", ""},
        {"OLD2", "", "", "00", "", "", "", "", "", "", "", ""}},
       {{"OLD1", "", "", "00", "202401010000", "202412310000", "", "", "", "", "", ""},
        {"OLD2", "", "", "00", "", "", "", "", "", "", "", ""}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    BeneficiaireVitale& benef = ctx.cartes.vitale.beneficiaire(1);
    benef.mutuelles = c.mutuellesCarte;
    benef.perdmut = c.periodesCarte;
    benef.donneescomp = c.amcCarte;
    ctx.feuille.facfse.cc.modegestion = static_cast<qint16>(c.modegestion);
    x.IDFSETRAITEMENTCOMP = N(c.traitement);
    ctx.importxml.donnees = x;
    ComplementaireCarteXML(source, 1, N(c.contrat), QDate(2026, 3, 2));
    EXPECT_EQ(ben().mutuelles, c.mutuelles);
    EXPECT_EQ(ben().perdmut, c.periodes);
    EXPECT_EQ(ben().donneescomp, c.amc);
    if (!c.amc.isEmpty() && !*c.traitement) {
      EXPECT_EQ(ctx.importxml.donnees.IDFSETRAITEMENTCOMP, "00");
    }
  }
  // Validity dates that are not dates are copied as they are.
  ctx.cartes.vitale.beneficiaire(1) = BeneficiaireVitale{};
  ctx.feuille.facfse.cc.modegestion = 1;
  x.IDFSEDEBVALIDCOMP = N("bientôt");
  ctx.importxml.donnees = x;
  ComplementaireCarteXML(source, 1, N("12345678"), QDate(2026, 3, 2));
  ASSERT_EQ(ben().perdmut.size(), 1);
  EXPECT_EQ(ben().perdmut[0], QStringList({N("bientôt"), N("202612310000")}));
}

TEST_P(ComplementaireXml, LaComplementaireDeLaFeuilleVientDuFichierEtDeLaConvention) {
  // The practitioner's convention with the AMC 12345678, the CMU contract's own row.
  b->executer(N("insert into mutuelles4 (numero, specialite, identsignataire, numcontrat, typecontrat, aiguillageSTS, "
                "Routage, hote, domaine, typeaccord, attestationpapier, criteresecondaire, typeconvention) values (7, "
                "1, '12345678', '12345678', 3, 'T', 'sp', 'H07', 'conv.fr', 'C', '1', 'CRIT', 'TC')"));
  b->executer(N("insert into mutuelles4 (numero, numcontrat, attestationpapier) values (8, '88888888', '0')"));
  // A contract row outside the practitioner's conventions.
  b->executer(N("insert into mutuelles4 (numero, numcontrat, typecontrat) values (9, '66666666', 4)"));
  struct Cas {
    const char* nom;
    const char* contrat;
    const char* routage;
    bool entdef, attcmu;
    // facfse.cc after: contrat, Routage, hote, domaine, indictrt, typecontrat, aiguillage, typeconvention,
    // criteresecondaire, nonaccordAMO; the convention number; the file's contract after.
    QStringList cc;
    qint32 convention;
    const char* contratApres;
  } cas[] = {
      {"no convention", "55555555", "ab", true, false,
       {"55555555  ", "ab", "   ", "dom.fr              ", "5 ", "  ", "S", "  ", "         ", "D"}, 0, "55555555"},
      {"a contract row that is no convention of the practitioner", "66666666", "ab", false, false,
       {"66666666  ", "ab", "   ", "dom.fr              ", "5 ", "  ", "S", "  ", "         ", " "}, 0, "66666666"},
      // Found by the AMC search: separate management, so the convention's
      // paper attestation gives the indicator.
      {"convention, lower-case routing taken", "12345678", "", false, false,
       {"12345678  ", "SP", "H07", "conv.fr             ", "32", "03", "T", "TC", "CRIT     ", " "}, 7, "12345678"},
      {"referenced CMU", "88888888", "", false, true,
       {"88888888  ", "  ", "   ", "                    ", "62", "00", "S", "  ", "         ", " "}, 8, "       R"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ctx.complementaires.cmu = {};
    x.IDFSECONTRATCOMP = N(c.contrat);
    x.IDFSEROUTAGECOMP = N(c.routage);
    x.IDFSEENTDEFCOMP = c.entdef;
    x.IDFSEATTCMU = c.attcmu;
    remplir();
    const sheet::complemebtairemutuelle& cc = ctx.feuille.facfse.cc;
    EXPECT_EQ(QStringList({cc.contrat, cc.Routage, cc.hote, cc.domaine, cc.indictrt, cc.typecontrat, cc.aiguillage,
                           cc.typeconvention, cc.criteresecondaire, cc.nonaccordAMO}),
              c.cc);
    EXPECT_EQ(ctx.complementaires.numeroconvention, c.convention);
    EXPECT_EQ(ctx.importxml.donnees.IDFSECONTRATCOMP, c.contratApres);
    if (c.attcmu) {
      EXPECT_EQ(ctx.feuille.xml.contratcompxml, "R") << "the sheet's copy follows the routed contract";
    }
    EXPECT_EQ(ctx.complementaires.cmu.cmureferencee, c.attcmu);
    EXPECT_EQ(ctx.complementaires.cmu.cmuenvoidirect, c.attcmu);
    EXPECT_EQ(cc.noadherent, "ad42    ");
    EXPECT_EQ(ctx.complementaires.contratcourant.numero, c.contrat);
  }
  // A CMU contract keeps the CMU's single management, even routed to an AMC.
  x.IDFSECONTRATCOMP = N("88888888");
  x.IDFSEROUTAGECOMP = N("ab");
  x.IDFSEATTCMU = false;
  remplir();
  EXPECT_EQ(ctx.complementaires.numeroconvention, 8);
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 1);
  // A CMU attestation on a contract without convention sets no CMU choice.
  ctx.complementaires.cmu = {};
  x.IDFSECONTRATCOMP = N("77777777");
  x.IDFSEATTCMU = true;
  remplir();
  EXPECT_EQ(ctx.complementaires.cmu, rules::ChoixCMU{});
  EXPECT_EQ(ctx.feuille.facfse.cc.indictrt, "5 ") << "the file's indicator stays";
}

// The contract of the file being imported reaches the sheet's complementary
// choice when its box is ticked: the CMU contract without the file's CMU
// attestation is refused with its message; with it, it becomes the sheet's
// contract.
TEST_P(ComplementaireXml, LeChoixComplementairePrendLeContratDuFichierImporte) {
  ctx.complementaires.numcontratcmu = N("99999997");
  ctx.scrutation.importxmlencours = true;
  struct Cas {
    const char* nom;
    const char* idfse;
    bool refuse;
  } const cas[] = {
      {"CMU contract without the attestation", "<CONTRATCOMP> 99999997 </CONTRATCOMP>", true},
      {"CMU contract with the attestation", "<CONTRATCOMP>99999997</CONTRATCOMP><ATTCMU>O</ATTCMU>", false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    AnalyserFichierXML(ctx, QByteArray("<TRFSE><IDFSE>") + c.idfse + "</IDFSE></TRFSE>");
    ctx.complementaires.contratcourant.numero.clear();
    ctx.feuille.facfse.mutuelleforcee = false;
    const std::size_t avant = boites.questions().size();
    // Ticked as the user does: the form's reaction makes the choice.
    ASSERT_EQ(modele.c(N(caresheet::formsoin::kTiersPayantAMC)).valeur, 0);
    modele.definirValeur(N(caresheet::formsoin::kTiersPayantAMC), 1);
    const bool message = boites.questions().size() == avant + 1 &&
                         boites.questions().back().texte.contains(N("Indiquer ATTCMU"));
    EXPECT_EQ(message, c.refuse);
    EXPECT_EQ(modele.c(N(caresheet::formsoin::kTiersPayantAMC)).valeur, c.refuse ? 0 : 1);
    EXPECT_EQ(ctx.feuille.facfse.tpcomp, c.refuse ? "N" : "O");
    EXPECT_EQ(ctx.complementaires.contratcourant.numero, c.refuse ? "" : "99999997");
  }
}

// Routed "RO", the convention is the one of the beneficiary's AMC number on
// the card at the rights date; without it the contract alone finds none.
TEST_P(ComplementaireXml, UnContratRouteROPrendLeNumeroAMCDeLaCarte) {
  b->executer(N("insert into mutuelles4 (numero, specialite, numcontrat, conventiongroupee, typeconvention, "
                "criteresecondaire) values (10, 1, 'AMC0000123', '0', 'RO', '')"));
  IndicesChampsPeriodes(ctx.cartes.positions);
  x.IDFSECONTRATCOMP = N("11112222");
  x.IDFSEROUTAGECOMP = N("RO");
  const QStringList amc{N("AMC0000123"), {}, {}, N("00"), N("202601010000"), N("202612310000"), {}, {}, {}, {}, {}, {}};
  ctx.cartes.vitale.beneficiaire(1).donneescomp = {amc};
  remplir();
  EXPECT_EQ(ctx.complementaires.numeroconvention, 10);
  EXPECT_EQ(ctx.feuille.facfse.cc.typeconvention, "RO");
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 1);

  ctx.cartes.vitale.beneficiaire(1).donneescomp.clear();
  remplir();
  EXPECT_EQ(ctx.complementaires.numeroconvention, 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ComplementaireXml, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
}  // namespace velorand::xmlimport
