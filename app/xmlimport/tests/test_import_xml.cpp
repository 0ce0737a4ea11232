// test-servers: postgres
// The import's steps through its interface, in the cycle's order, for a file
// of a sheet made without the card: the patient written then found, the
// no-card situation, the checks, and the care sheet's values from the file.

#include "records/tests/dossiers_test.h"
#include "invoice/tests/actes_test.h"

#include "cards/rights/fenetres_droits.h"
#include "cards/vitale/formulaire_cartes.h"
#include "cards/vitale/lecture_vitale.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/import_xml.h"

#include <QTimer>
#include <gtest/gtest.h>
#include "cards/tests/fenetres_vitale_premier.h"

namespace velorand::xmlimport {
namespace {

// PATIENT describes the row to write and BENEF the person to look for. BENEF spells the same
// person with other capitals, "Dupont" and "JEAN", so the search has to ignore case to find the
// row.
const QByteArray kFichier =
    "<TRFSE><PATIENT><ASSURE><NOM>DUPONT</NOM><PRENOM>Jean</PRENOM><SECU>1500175123456</SECU><CLESECU>75</CLESECU>"
    "<REGIME>01</REGIME><CAISSE>751</CAISSE><CENTRE>123</CENTRE></ASSURE><BENEFICIAIRE><NOM>DUPONT</NOM>"
    "<PRENOM>Jean</PRENOM><DATENAISSANCE>01/02/1950</DATENAISSANCE><QUALITE>0</QUALITE><TYPEIMMAT>A</TYPEIMMAT>"
    "<RANGGEM>1</RANGGEM></BENEFICIAIRE></PATIENT><BENEF><NOM>Dupont</NOM><PRENOM>JEAN</PRENOM></BENEF>"
    "<IDFSE><FORCERMODE>2</FORCERMODE><SITUATIONSSVITALE>01100</SITUATIONSSVITALE><TPCOMP>O</TPCOMP>"
    "<CONTRATCOMP>99999997</CONTRATCOMP><ADHCOMP>42</ADHCOMP><DEBVALIDCOMP>01/01/2024</DEBVALIDCOMP>"
    "<FINVALIDCOMP>31/12/2026</FINVALIDCOMP></IDFSE>"
    "<ACTES><LIGNEACTE><DATEACTES>02/03/2026</DATEACTES><ACTES>C</ACTES></LIGNEACTE></ACTES></TRFSE>";

class ImportXmlMoteurs : public ::testing::TestWithParam<data::Moteur> {};

// The steps share ctx, the form, the rights boxes and the options, and later ones use what earlier
// ones left there. Moving a step would change what the checks after it see.
TEST_P(ImportXmlMoteurs, EtapesDUneFeuilleSansCarteDansLOrdreDuCycle) {
  records::test::ContexteDossiers t(GetParam());
  ContexteApplication& ctx = t.ctx;
  // This is the contract number the file gives in CONTRATCOMP. The match is what makes the routing
  // come out as RO near the end of the test.
  ctx.complementaires.numcontratcmu = QStringLiteral("99999997");
  cards::FormulaireCartesDonnees formulaire(ctx.feuille);
  cards::rights::FormulaireDroitsSansFeuille cases;
  cards::vitale::test::FenetresVitalePremierBeneficiaire fenetres;
  cards::vitale::LecteurVitale lecteur(ctx, formulaire, fenetres);
  caresheet::EtatOptionsFeuille options;
  ImportXmlVelorand import(ctx, formulaire, cases, lecteur, fenetres, &options);

  QTimer minuterie;
  // Set to true beforehand so that the check after InitFichierXML proves a reset and not merely a
  // starting value.
  ctx.scrutation.importxmlencours = true;
  import.InitFichierXML(minuterie);
  EXPECT_TRUE(minuterie.isActive());
  EXPECT_FALSE(ctx.scrutation.importxmlencours);
  EXPECT_EQ(import.fichierxml(), QStringLiteral("c:\\Velorand\\trfse.xml"));
  EXPECT_EQ(import.DetecterFichierXML(), -1) << "no file in the drop folder";

  // The bytes go straight to the analyser, without passing through the drop folder. The view
  // fetched next from the import object shows the same record.
  AnalyserFichierXML(ctx, kFichier);
  const DonneesImportXml& vue = import.donneesImportXml();
  EXPECT_EQ(vue.assurenom, "DUPONT");
  EXPECT_EQ(vue.benefnom, "Dupont");
  EXPECT_EQ(vue.modeforce, 2);
  EXPECT_FALSE(vue.cmu);

  ASSERT_EQ(import.ControlerPatientXML(), 0);
  import.CreerPatientXML();
  // The new row's id is kept aside and the current one set to 0. The search must then find the row
  // by itself for the two to be equal again.
  const qint32 cree = ctx.idpatientcourant;
  ctx.idpatientcourant = 0;
  import.RechercherPatientXML();
  ASSERT_EQ(ctx.cartes.benec, 1);
  EXPECT_EQ(ctx.idpatientcourant, cree);
  EXPECT_EQ(formulaire.textes.value("r(0)"), "1500175123456");
  // By now the options carry the file's forced mode and its situation, and the checks that follow
  // work from the situation "01100".
  EXPECT_EQ(options.modefacturexml, 2);
  EXPECT_EQ(options.situationssvitaleXML, "01100");

  EXPECT_EQ(import.ControlerSituationSansVitale(), 0);
  EXPECT_EQ(ctx.cartes.codecouverturesaisi, "01100");
  EXPECT_EQ(cases.piece, 3);
  EXPECT_EQ(import.ControlerIdentFSEXML(), 0);
  EXPECT_EQ(options.complementaireXML.contrat, "99999997");
  EXPECT_EQ(options.complementaireXML.adherent, "42");
  EXPECT_EQ(options.complementaireXML.routage, "RO") << "a CMU contract routes RO";
  // This step returns -1 here although the checks before it passed, and no box is shown during the
  // whole run. The value alone is therefore not a sign of an error reported to the user.
  EXPECT_EQ(import.RemplirFSEXML(), -1);
  EXPECT_TRUE(t.boites.questions().empty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ImportXmlMoteurs, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

// A value that cannot be read does not refuse the file: "deux" is not a number, so APPAREIL
// becomes 0 and the log keeps the text that was ignored.
TEST(ImportXml, LAnalyseLitChe10EtJournaliseCeQuElleIgnore) {
  records::test::ContexteDossiers t;
  ContexteApplication& ctx = t.ctx;
  ASSERT_TRUE(EcrireTexte(ctx.fichierinilocal, "options", "che10", QStringLiteral("1")));
  AnalyserFichierXML(ctx, "<TRFSE><ACTES><LIGNEACTE><DATEACTES>02/03/2026</DATEACTES><APPAREIL>deux</APPAREIL>"
                          "</LIGNEACTE></ACTES></TRFSE>");
  EXPECT_TRUE(ctx.importxml.donnees.IDFSEACTSERIE);
  EXPECT_EQ(ctx.importxml.donnees.lignesacte.value(1).APPAREIL, 0);
  QFile journal(CheminJournal(ctx.espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // The log is stored in the ANSI code page, so it has to be converted before the search. The
  // quotation marks around the value would not match as raw bytes.
  EXPECT_TRUE(depuisAnsi(journal.readAll()).contains(QStringLiteral("APPAREIL « deux »")));
  // A refused file empties the record.
  InitDonneesXML(ctx);
  EXPECT_EQ(ctx.importxml.donnees.nblignesacte, 0);
  // The act lines are gone but this value stays true, because it follows che10 in the settings and
  // not the content of the file.
  EXPECT_TRUE(ctx.importxml.donnees.IDFSEACTSERIE);
}

// The file's STS formulas reach the act groups of its sheet, to its last act
// line: the invoice formula for each act without one of its own, a detailed
// line's own formula code when it is "052"; a refused file's no longer.
TEST(ImportXml, LesFormulesSTSDuFichierVontAuxGroupesDeSaFeuille) {
  invoice::test::Poste p;
  invoice::test::PoserActe(p, 0, QStringLiteral("C"), "25");
  invoice::test::PoserActe(p, 0, QStringLiteral("K"), "10");
  // This act brings its own formula group, with act number 7 although it is the third act. The odd
  // number makes it visible in the output that the group is passed on unchanged.
  invoice::test::PoserActe(p, 1, QStringLiteral("MPC"), "5").FormuleSTSacte = [] {
    SSVbloc g;
    g.typegroupe = 3710;
    g.champ = {"7", "041"};
    g.nbchamps = 2;
    return g;
  }();
  invoice::test::PoserActe(p, 2, QStringLiteral("V"), "30");
  // Keeps the lines of group 3710 from the series, in their order, so that one comparison checks
  // content, order and the absence of extra groups.
  const auto groupes3710 = [&p] {
    QStringList l;
    for (const QString& g : p.Serie().split(u'\n'))
      if (g.startsWith(QStringLiteral("3710 "))) l << g;
    return l.join(u'\n').toStdString();
  };
  AnalyserFichierXML(p.ctx(), "<TRFSE><IDFSE><STSFORMULE> 5 </STSFORMULE></IDFSE><ACTES><LIGNEACTE><DATEACTES>"
                              "05/03/2026</DATEACTES><ACTES>C+K</ACTES><LDETAIL><ACTE>1</ACTE><FORMULE>12</FORMULE>"
                              "</LDETAIL><LDETAIL><ACTE>2</ACTE><FORMULE>52</FORMULE></LDETAIL></LIGNEACTE><LIGNEACTE>"
                              "<DATEACTES>05/03/2026</DATEACTES><ACTES>MPC</ACTES><LDETAIL><ACTE>1</ACTE><FORMULE>052"
                              "</FORMULE></LDETAIL></LIGNEACTE><LIGNEACTE><DATEACTES>05/03/2026</DATEACTES><ACTES>V"
                              "</ACTES><LDETAIL><ACTE>1</ACTE><FORMULE>52</FORMULE></LDETAIL></LIGNEACTE></ACTES>"
                              "</TRFSE>");
  p.ctx().scrutation.importxmlencours = true;
  ASSERT_EQ(invoice::test::Serie(p, 1, {true, false}), 1);
  // The invoice formula " 5 " becomes 005 and goes to acts 1, 2 and 4. Detail codes are padded as
  // well: 12 is not 052 and adds nothing to act 1, while 52 adds a second group to acts 2 and 4.
  // MPC has its own formula, so it receives neither 005 nor the 052 of its detail line.
  EXPECT_EQ(groupes3710(),
            "3710 0001|005|0\n3710 0002|005|0\n3710 0002|052|0\n3710 0007|041\n3710 0004|005|0\n3710 0004|052|0");
  // The test leaves importxmlencours as it is and empties only the record. The formulas from the
  // file disappear with it, and the act's own 041 remains.
  InitDonneesXML(p.ctx());
  ASSERT_EQ(invoice::test::Serie(p, 1, {true, false}), 1);
  EXPECT_EQ(groupes3710(), "3710 0007|041");
}

}  // namespace
}  // namespace velorand::xmlimport
