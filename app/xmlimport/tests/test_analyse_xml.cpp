// The care-sheet file's parser on small files: one table of file -> fields.

#include "xmlimport/analyse_xml.h"

#include <gtest/gtest.h>

#include <functional>

namespace velorand::xmlimport {
namespace {

// Each row of the case table pairs the bytes of a small care-sheet file with a check of the record
// parsed from it. One parameterised test sends every row through the same helper, which fixes the
// parse time and leaves the che10 option off. The two plain tests at the end cover what a single
// row cannot: that option switched on, and a second file parsed after a first. The time is a
// constant so that a sheet date taken from the clock can be compared exactly.
const QDateTime kMaintenant(QDate(2024, 3, 15), QTime(10, 20, 30));

AnalyseXML Analyser(const QByteArray& fichier, bool che10 = false) {
  ParametresAnalyseXML p;
  p.che10 = che10;
  p.maintenant = kMaintenant;
  return AnalyserFichierXML(fichier, p);
}

// Adds only the root element, so Fichier("") is a sheet with no fields at all. Rows about
// lower-case tags or a cut-off file write their bytes in full instead.
QByteArray Fichier(const QByteArray& corps) { return "<TRFSE>" + corps + "</TRFSE>"; }

// nom becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
// underscores. An ASSERT that fails inside verifier leaves that lambda alone; the test body goes
// on after it.
struct CasAnalyse {
  const char* nom;
  QByteArray fichier;
  std::function<void(const AnalyseXML&)> verifier;
};

// Must stay above kCas, which copies it during static initialisation, in order of definition. The
// space after \xe9 ends the escape; a hex digit there would be read as part of it.
const QByteArray kPatient =
    "<PATIENT><ASSURE><NOM>  Dupont </NOM><SECU>1500175123456</SECU></ASSURE>"
    "<BENEFICIAIRE><PRENOM> Zo\xe9 </PRENOM></BENEFICIAIRE></PATIENT>"
    "<BENEF><NOM> DUPONT </NOM><RANGSV>2,6</RANGSV></BENEF>"
    "<IDFSE><CONTRATCOMP>  12345  </CONTRATCOMP><TPCOMP> O </TPCOMP><ATTCMU>O</ATTCMU>"
    "<PARCOURSIPS> D </PARCOURSIPS><FORCERMODE>2</FORCERMODE></IDFSE>";

// The gaps are deliberate: QD, ACTCCAM and MODCCAM are missing from the first detailed line and
// PRIX from the second, so the lists show how entries are kept aligned.
const QByteArray kDeuxLignes =
    "<ACTES><LIGNEACTE><DATEACTES>01/03/2024</DATEACTES><ACTES>C</ACTES><APPAREIL>3</APPAREIL>"
    "<LDETAIL><ACTE>1</ACTE><DETAIL>C</DETAIL><PRIX>25,5</PRIX><RECCAM>x</RECCAM></LDETAIL>"
    "<LDETAIL><ACTE>2</ACTE><DETAIL>MD</DETAIL><QD>QD2</QD><ACTCCAM>12</ACTCCAM><MODCCAM>F</MODCCAM>"
    "<FORMULE>075</FORMULE></LDETAIL>"
    "</LIGNEACTE><LIGNEACTE><DATEACTES> 02/03/2024 </DATEACTES><FERIE>O</FERIE>"
    "<LDETAIL><ACTE>1</ACTE><QTE>2</QTE><DATEP>2/3/2024</DATEP><DATEP>pas une date</DATEP></LDETAIL>"
    "</LIGNEACTE></ACTES>";

const CasAnalyse kCas[] = {
    {"NomsEnMinusculesDonnentLesMemesChamps",
     "<trfse><benef><nom>Martin</nom></benef><idfse><forcermode>1</forcermode></idfse></trfse>",
     [](const AnalyseXML& r) {
       // A field is named after the tags that lead to it below the root: benef then nom gives
       // BENEFNOM, whatever the case in the file.
       EXPECT_EQ(r.donnees.BENEFNOM, u"Martin");
       EXPECT_EQ(r.donnees.IDFSEFORCERMODE, 1);
     }},
    {"EspacesGardesDansLesValeursPatientRognesAilleurs", Fichier(kPatient),
     [](const AnalyseXML& r) {
       const DonneesXML& d = r.donnees;
       EXPECT_EQ(d.PATIENTASSURENOM, u"  Dupont ");
       EXPECT_EQ(d.PATIENTASSURESECU, u"1500175123456");
       EXPECT_EQ(d.PATIENTBENEFICIAIREPRENOM, QString::fromUtf8(" Zoé "));  // Windows-1252 byte E9
       EXPECT_EQ(d.BENEFNOM, u" DUPONT ");
       // The last row's 2.5x also gives 2, but by another way: 2.5 is read whole, then rounded
       // half to even, where rounding half up would give 3.
       EXPECT_EQ(d.BENEFRANGSV, 2);  // "2,6": the leading number stops at the comma
       EXPECT_EQ(d.IDFSECONTRATCOMP, u"12345");
       EXPECT_EQ(d.IDFSETPCOMP, u"O");
       EXPECT_TRUE(d.IDFSEATTCMU);
       EXPECT_EQ(d.IDFSEPARCOURSIPS, u"D");
       EXPECT_EQ(d.IDFSEFORCERMODE, 2);
     }},
    {"ValeursRemisesAZeroSiRienNEstDonne", Fichier(""),
     [](const AnalyseXML& r) {
       const DonneesXML& d = r.donnees;
       EXPECT_EQ(d.IDFSEDATEFSE, kMaintenant);
       EXPECT_EQ(d.IDFSETPAMO, u"N");
       EXPECT_EQ(d.IDFSEACCFSE, u"N");  // not given: not an accident, nothing asked
       EXPECT_EQ(d.IDFSEPARCOURSIPS, u" ");
       EXPECT_FALSE(d.IDFSEACTSERIE);
       EXPECT_EQ(d.nblignesacte, 0);
       // Entry 0 is a placeholder and act lines count from 1, so the list is one longer than
       // nblignesacte, even with no line.
       EXPECT_EQ(d.lignesacte.size(), 1);
     }},
    {"SituationDeQuatreCaracteresRefusee",
     Fichier("<IDFSE><SITUATIONSSVITALE>0110</SITUATIONSSVITALE><LIBELLEVITALEVITALE> a </LIBELLEVITALEVITALE></IDFSE>"),
     [](const AnalyseXML& r) {
       // Four characters are refused and leave the field empty. The next row's fifth character is
       // a space, which counts towards the length and is therefore not trimmed.
       EXPECT_EQ(r.donnees.IDFSESITUATIONSSVITALE, u"");
       EXPECT_EQ(r.donnees.IDFSELIBELLEVITALEVITALE, u"a");
     }},
    {"SituationDeCinqCaracteresGardeeSansRognage", Fichier("<IDFSE><SITUATIONSSVITALE>0110 </SITUATIONSSVITALE></IDFSE>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.IDFSESITUATIONSSVITALE, u"0110 "); }},
    {"NaturePJZeroTexteEtAuDelaDeLaListeRefusees",
     Fichier("<IDFSE><NATUREPJ>2</NATUREPJ><NATUREPJ>0</NATUREPJ><NATUREPJ>abc</NATUREPJ><NATUREPJ>5</NATUREPJ></IDFSE>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.IDFSENATUREPJ, 2); }},
    {"NaturePJSeuleHorsPlageResteAZero", Fichier("<IDFSE><NATUREPJ>5</NATUREPJ></IDFSE>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.IDFSENATUREPJ, 0); }},
    {"DatePJSousUneAutreFormeStockeeJourMoisAnnee",
     Fichier("<IDFSE><DATEPJ>1-2-2024</DATEPJ><DATEFSE>31/02/2024</DATEFSE><ORIGPJ>1234</ORIGPJ></IDFSE>"),
     [](const AnalyseXML& r) {
       // The date is rewritten, not copied: 1-2-2024 gains its zeros and slashes.
       EXPECT_EQ(r.donnees.IDFSEDATEPJ, u"01/02/2024");
       EXPECT_EQ(r.donnees.IDFSEDATEFSE, kMaintenant);  // no such date: the parse's time
       EXPECT_EQ(r.donnees.IDFSEORIGPJ, u"");
     }},
    {"DateDeLaFeuilleAvecSonHeure", Fichier("<IDFSE><DATEFSE> 02/03/2026 10:30 </DATEFSE></IDFSE>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.IDFSEDATEFSE, QDateTime(QDate(2026, 3, 2), QTime(10, 30))); }},
    {"DateDeLaFeuilleSansHeure", Fichier("<IDFSE><DATEFSE>2/3/2026</DATEFSE></IDFSE>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.IDFSEDATEFSE, QDateTime(QDate(2026, 3, 2), QTime(0, 0))); }},
    {"DeuxLignesDActeAvecQDSeulementDansLaSecondeLigneDetaillee", Fichier(kDeuxLignes),
     [](const AnalyseXML& r) {
       const DonneesXML& d = r.donnees;
       // Both sizes are asserted first because entries 1 and 2 are indexed below.
       ASSERT_EQ(d.nblignesacte, 2);
       ASSERT_EQ(d.lignesacte.size(), 3);
       const LigneActeXML& l1 = d.lignesacte[1];
       EXPECT_EQ(l1.DATEACTES, u"01/03/2024");
       EXPECT_EQ(l1.ACTES, u"C");
       EXPECT_EQ(l1.APPAREIL, 3);
       EXPECT_EQ(l1.nbACTE, 2);
       // The first detailed line has no QD, so an empty entry holds its place and QD2 stays at
       // index 2, the index of its act.
       EXPECT_EQ(l1.QD, (QStringList{"", "", "QD2"}));
       // Counts the filled places, not the tags: the file holds a single QD.
       EXPECT_EQ(l1.nbQD, 2);
       EXPECT_EQ(l1.DETAIL, (QStringList{"", "C", "MD"}));
       EXPECT_EQ(l1.PRIX, (QList<double>{0, 25.5}));  // padded only when a next detailed line opens
       EXPECT_EQ(l1.ACTCCAM, (QStringList{"", "", "12"}));
       EXPECT_EQ(l1.MODCCAM, (QStringList{"", "", "F"}));
       EXPECT_EQ(l1.RECCAM, (QStringList{"", "", ""}));  // recognised, never kept
       // Kept as text, so the leading zero survives.
       EXPECT_EQ(l1.FORMULE, (QStringList{"", "", "075"}));
       const LigneActeXML& l2 = d.lignesacte[2];
       EXPECT_EQ(l2.DATEACTES, u"02/03/2024");
       EXPECT_TRUE(l2.FERIE);
       EXPECT_EQ(l2.QTE, (QList<double>{0, 2}));
       // Unlike IDFSEDATEPJ, an accepted date stays as the file writes it.
       EXPECT_EQ(l2.DATEP, (QStringList{"", "2/3/2024"}));  // the second is no date
       EXPECT_EQ(l2.nbQD, 0);
       // The refused DATEP is dropped without a remark.
       EXPECT_TRUE(r.remarques.isEmpty());
     }},
    {"BaliseVideRaccourcitLeChemin",
     Fichier("<BENEF><RG/><NOM>A</NOM></BENEF><BENEF><PRENOM>B</PRENOM></BENEF>"),
     [](const AnalyseXML& r) {
       // "<RG/>" drops two characters of "BENEF": NOM lands under "BENNOM".
       EXPECT_EQ(r.donnees.BENEFNOM, u"");
       // The shift outlasts the closing BENEF, so the second block, though well formed, loses its
       // PRENOM too.
       EXPECT_EQ(r.donnees.BENEFPRENOM, u"");
     }},
    {"EsperluetteGardeeTelleQuelle", Fichier("<BENEF><NOM>Dupont &amp; Fils & Cie</NOM></BENEF>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.BENEFNOM, u"Dupont &amp; Fils & Cie"); }},
    {"ValeursDActeAvantLaPremiereDateIgnorees",
     Fichier("<ACTES><LIGNEACTE><ACTES>X</ACTES><DETAIL>D0</DETAIL><DATEACTES>01/01/2024</DATEACTES>"
             "<DETAIL>D1</DETAIL></LIGNEACTE></ACTES>"),
     [](const AnalyseXML& r) {
       // DATEACTES opens the act line, not LIGNEACTE. X and D0 come before it and are dropped, and
       // D1 becomes entry 1.
       ASSERT_EQ(r.donnees.nblignesacte, 1);
       EXPECT_EQ(r.donnees.lignesacte[1].ACTES, u"");
       EXPECT_EQ(r.donnees.lignesacte[1].DETAIL, (QStringList{"", "D1"}));
     }},
    {"CCAMAvantTouteLigneDetailleeEtMauvaisAppareilJournalises",
     Fichier("<ACTES><LIGNEACTE><DATEACTES>01/01/2024</DATEACTES><APPAREIL>2,5</APPAREIL>"
             "<LDETAIL><ACTCCAM>7</ACTCCAM></LDETAIL></LIGNEACTE></ACTES>"),
     [](const AnalyseXML& r) {
       // A comma makes 2,5 invalid here instead of cutting it to 2 as for RANGSV; the field stays
       // 0 and one remark is logged.
       EXPECT_EQ(r.donnees.lignesacte[1].APPAREIL, 0);
       // No ACTE has opened a detailed line, so 7 has no index to go to; only the placeholder
       // remains, with the second remark.
       EXPECT_EQ(r.donnees.lignesacte[1].ACTCCAM, (QStringList{""}));
       EXPECT_EQ(r.remarques.size(), 2);
     }},
    {"FichierTronqueDonneCeQuiAEteLu",
     "<TRFSE><BENEF><NOM>Martin</NOM><PRENOM>Jea",
     [](const AnalyseXML& r) {
       EXPECT_EQ(r.donnees.BENEFNOM, u"Martin");
       // A value is stored when its closing tag is read, so the unfinished Jea is lost while the
       // closed NOM is kept.
       EXPECT_EQ(r.donnees.BENEFPRENOM, u"");
     }},
    {"ScalaireDonneDeuxFoisGardeLeDernier", Fichier("<IDFSE><DATEACC>1</DATEACC><DATEMAT> 2 </DATEMAT></IDFSE>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.IDFSEDATEACC, u"2"); }},
    {"CheminsInconnusEtValeursFaussesIgnores",
     Fichier("<IDFSE><TPAMO>oui</TPAMO><FORCERMODE>3</FORCERMODE><X>1</X><ATTCMU>1</ATTCMU></IDFSE><BENEF a=\"1\">"
             "<NOM>N</NOM></BENEF>"),
     [](const AnalyseXML& r) {
       // A value outside the accepted ones leaves the default: oui is not O, mode 3 is refused,
       // and 1 does not count as O for ATTCMU.
       EXPECT_EQ(r.donnees.IDFSETPAMO, u"N");
       EXPECT_EQ(r.donnees.IDFSEFORCERMODE, 0);
       EXPECT_FALSE(r.donnees.IDFSEATTCMU);
       // The attribute keeps this BENEF from being recognised, so the NOM inside it is ignored.
       EXPECT_EQ(r.donnees.BENEFNOM, u"");
     }},
    {"RangNumeriqueArrondiAuPair", Fichier("<BENEF><RANGSV> 2.5x</RANGSV></BENEF>"),
     [](const AnalyseXML& r) { EXPECT_EQ(r.donnees.BENEFRANGSV, 2); }},
};

class FichierXML : public ::testing::TestWithParam<CasAnalyse> {};

TEST_P(FichierXML, DonneSesChamps) {
  const AnalyseXML r = Analyser(GetParam().fichier);
  GetParam().verifier(r);
  // The same file parsed again gives the same record.
  const AnalyseXML r2 = Analyser(GetParam().fichier);
  EXPECT_EQ(r2.donnees.BENEFNOM, r.donnees.BENEFNOM);
  EXPECT_EQ(r2.donnees.nblignesacte, r.donnees.nblignesacte);
}

INSTANTIATE_TEST_SUITE_P(Cas, FichierXML, ::testing::ValuesIn(kCas),
                         [](const auto& infoCas) { return std::string(infoCas.param.nom); });

// che10 changes only the starting value, so an explicit N in the file still wins.
TEST(DonneesXML, Che10FaitUneSerieParDefautEtActserieNLaDefait) {
  EXPECT_TRUE(Analyser(Fichier(""), true).donnees.IDFSEACTSERIE);
  EXPECT_FALSE(Analyser(Fichier("<IDFSE><ACTSERIE>N</ACTSERIE></IDFSE>"), true).donnees.IDFSEACTSERIE);
}

// The first parse sets a flag that the second file does not mention; it must come back false, not
// carried over.
TEST(DonneesXML, RienNeResteDuFichierPrecedent) {
  EXPECT_TRUE(Analyser(Fichier("<IDFSE><PARCOURSJEMT>O</PARCOURSJEMT></IDFSE>")).donnees.IDFSEPARCOURSJEMT);
  EXPECT_FALSE(Analyser(Fichier("")).donnees.IDFSEPARCOURSJEMT);
}

}  // namespace
}  // namespace velorand::xmlimport
