// The CCAM completion of an imported act line through the SRT stand-in
// loaded by name on a reference of the test's own: the file's modifiers and
// their types, then rule C-Base on the line, whose base raises a lower paid
// amount; no billing situation or a refused rule leaves the bases alone, and
// a paid amount below its base is raised on every line.

#include "acts/tests/referentiel_test.h"

#include "xmlimport/actes_xml.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/remplissage_xml.h"
#include "velorand/utf8_qt.h"

namespace velorand::xmlimport {
namespace {

Montant E(const char* euros) { return Montant::DepuisTexte(QString::fromLatin1(euros)); }

class ActesXml : public acts::test::AvecReferentielCCAM {
 protected:
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    Referentiel(acts::test::kReferentielTest);
    OuvrirBases();
    SSVbloc s;
    s.champ = QList<QByteArray>(17);
    s.champ[8] = "12345678";
    s.champ[9] = "9";
    s.champ[12] = "1";
    s.champ[13] = "01";
    s.nbchamps = 17;
    ctx->cartes.cps.situcps = {SSVbloc{}, s};
    ctx->cartes.cps.situec = 1;
    ctx->cartes.benec = 1;
    ctx->cartes.praticien.caissepraticien = 571;
    // Line 0: a CCAM act at 20.00 on its slot 1.
    sheet::lignesaisie& l = ctx->feuille.saisiefse[0];
    l.datesaisie = N("02/03/2026");
    l.prestasaisie = N("AAAA001");
    l.prestfac[0] = 1;
    sheet::prestation_facturee& p = acte();
    p.presta = N("AAAA001");
    p.prestaCCAM = true;
    p.activiteCCAM = N("1");
    p.phasetraitementCCAM = N("0");
    p.quantite = Decimal::Entier(1);
    p.coefficient = Decimal::Entier(1);
    p.prixunitaire = Decimal::DepuisTexte(N("12.83"));
    p.montantpaye = E("20");
    p.baseremb = E("12.83");
    ligne.DATEACTES = l.datesaisie;
    ligne.ACTES = l.prestasaisie;
    ligne.MODCCAM = {QString(), N("FU")};
    ligne.nbMODCCAM = 1;
  }
  sheet::prestation_facturee& acte() { return ctx->feuille.facfse.prest[1]; }
  void Reponse(const char* bloc) {
    velorand::testing::writeFile(ws_.path("srt/regle_C-Base.txt"), bloc);
  }

  LigneActeXML ligne;
};

TEST_F(ActesXml, LesModificateursTapesEtLaBaseDeLaRegleReleventLeMontantPaye) {
  Reponse("groupe|3421|1|3000|2800|3100");
  CompleterActesXML(*ctx, 0, ligne);
  EXPECT_EQ(acte().modCCAM.modAMO[1], "F");
  EXPECT_EQ(acte().modCCAM.modAMO[2], "U");
  EXPECT_EQ(acte().modCCAM.modAMO[3], " ") << "positions the file does not give stay as they were";
  EXPECT_EQ(acte().modCCAM.modAMC[1], "F");
  EXPECT_EQ(acte().modCCAM.modAMC[2], "U");
  EXPECT_EQ(acte().baseremb, E("30"));
  EXPECT_EQ(acte().baserembhorsforfait, E("28"));
  EXPECT_EQ(acte().baserembthAMO, E("31"));
  EXPECT_EQ(acte().montantpaye, E("30")) << "20 raised to the base";
  EXPECT_TRUE(Boites().isEmpty()) << Boites().join(u'\n').toStdString();
}

TEST_F(ActesXml, UneBaseSaisieResteEtRienNePartSansSituation) {
  acte().donneeforcee[2] = true;
  Reponse("groupe|3421|1|3000|2800|3100");
  ASSERT_TRUE(AppliquerRegleBaseXML(*ctx, 0, N("1"), QDate(2026, 3, 2)));
  EXPECT_EQ(acte().baseremb, E("12.83"));
  EXPECT_EQ(acte().baserembthAMO, E("12.83"));
  EXPECT_EQ(acte().baserembhorsforfait, E("28"));

  ctx->cartes.cps.situec = 0;
  EXPECT_FALSE(AppliquerRegleBaseXML(*ctx, 0, N("1"), QDate(2026, 3, 2)));
}

// The line's executing practitioner is sent in place of the card holder's
// billing number and key (read back from the library's trace of the zone).
TEST_F(ActesXml, LExecutantDeLaLigneEstEnvoye) {
  Options("FichierSeul=1\nAffichageBlocsSRTAppliquerRegle=1\n");
  Reponse("groupe|3421|1|3000|2800|3100");
  const std::size_t avant = Journal().size();
  ASSERT_TRUE(AppliquerRegleBaseXML(*ctx, 0, N("1"), QDate(2026, 3, 2)));
  const QString sans = QString::fromLatin1(Journal().substr(avant));
  EXPECT_TRUE(sans.contains(QStringLiteral("\"12345678\""))) << sans.toStdString();
  ctx->feuille.saisiefse[0].executantligne.numident = N("87654321");
  ctx->feuille.saisiefse[0].executantligne.cleident = N("5");
  const std::size_t milieu = Journal().size();
  ASSERT_TRUE(AppliquerRegleBaseXML(*ctx, 0, N("1"), QDate(2026, 3, 2)));
  const QString avec = QString::fromLatin1(Journal().substr(milieu));
  EXPECT_TRUE(avec.contains(QStringLiteral("\"87654321\"")));
  EXPECT_FALSE(avec.contains(QStringLiteral("\"12345678\"")));
  EXPECT_TRUE(avec.contains(QStringLiteral("\"202603020000\"")));
  EXPECT_TRUE(avec.contains(QStringLiteral("\"1283\""))) << "the unit price in cents";
}

TEST_F(ActesXml, UneRegleRefuseeLaisseLesMontantsTarifes) {
  // Two acts without association codes: the stand-in's rule refuses them.
  ctx->feuille.saisiefse[0].prestfac[1] = 2;
  ctx->feuille.facfse.prest[2] = acte();
  CompleterActesXML(*ctx, 0, ligne);
  EXPECT_EQ(acte().baseremb, E("12.83"));
  EXPECT_EQ(acte().montantpaye, E("20"));
  EXPECT_TRUE(Boites().isEmpty()) << "the rule's own refusal is not shown";
}

// Whatever the rule answered, or on a line it is not asked about, the file's
// price below the act's base is raised to the base.
TEST_F(ActesXml, UnMontantPayeSousSaBaseEstReleveSurChaqueLigne) {
  struct Cas {
    const char* nom;
    bool ccam;
    int actes;
    const char *paye, *apres;
  } const cas[] = {
      {"NGAP line", false, 1, "20", "30"},
      {"CCAM line the rule refuses", true, 2, "20", "30"},
      {"a paid amount above its base stays", false, 1, "40", "40"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    sheet::prestation_facturee& p = acte();
    p.presta = c.ccam ? N("AAAA001") : N("C");
    p.prestaCCAM = c.ccam;
    p.baseremb = E("30");
    p.montantpaye = E(c.paye);
    ctx->feuille.saisiefse[0].prestfac[1] = c.actes == 2 ? 2 : 0;
    ctx->feuille.facfse.prest[2] = p;
    CompleterActesXML(*ctx, 0, ligne);
    for (int k = 1; k <= c.actes; ++k) {
      EXPECT_EQ(ctx->feuille.facfse.prest[static_cast<std::size_t>(k)].baseremb, E("30"));
      EXPECT_EQ(ctx->feuille.facfse.prest[static_cast<std::size_t>(k)].montantpaye, E(c.apres)) << "act " << k;
    }
  }
}

// A detailed line without ACTCCAM, with RECCAM: the parsed record holds empty
// entries for them, and the one-character fields read as a blank, not as
// the empty text.
TEST_F(ActesXml, LesValeursCCAMVidesDuFichierSontDesBlancs) {
  Reponse("groupe|3421|1|3000|2800|3100");
  ParametresAnalyseXML p;
  p.maintenant = QDateTime::currentDateTime();
  const DonneesXML x = AnalyserFichierXML(
      "<TRFSE><ACTES><LIGNEACTE><DATEACTES>02/03/2026</DATEACTES><ACTES>AAAA001</ACTES><LDETAIL><ACTE>1</ACTE>"
      "<RECCAM>1</RECCAM><ASSCCAM>4</ASSCCAM><MODCCAM>F</MODCCAM></LDETAIL></LIGNEACTE></ACTES></TRFSE>",
      p).donnees;
  ASSERT_EQ(x.nblignesacte, 1);
  CompleterActesXML(*ctx, 0, x.lignesacte[1]);
  EXPECT_EQ(acte().activiteCCAM, " ");
  EXPECT_EQ(acte().phasetraitementCCAM, " ");
  EXPECT_EQ(acte().remboursementexceptionnelCCAM, " ");
  EXPECT_EQ(acte().associationCCAM, "4");
  EXPECT_EQ(acte().modCCAM.modAMO[1], "F");
}

}  // namespace
}  // namespace velorand::xmlimport
