// test-servers: postgres
// The care sheet filled from a file's data record, on the form's model with
// its wired hooks and a real SQLite base: the header boxes through their
// handlers, the prescriber found by folded name, every act line typed,
// bound and completed (file price, prior agreement, night supplement).

#include "caresheet/formsoin/tests/crochets_test.h"

#include "common/journal.h"
#include "rules/complementaires/choix_convention.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/remplissage_xml.h"

namespace velorand::xmlimport {
namespace {

class RemplissageXml : public caresheet::formsoin::test::CrochetsFeuille,
                       public ::testing::WithParamInterface<data::Moteur> {
 protected:
  RemplissageXml() : CrochetsFeuille(GetParam()) {}
  void SetUp() override {
    generaliste();
    b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', 'NUIT', 'NUIT', 10)")
                    .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro)));
    b->executer(N("insert into prestadiv (codeprestation, majnuit) values ('C', 'O')"));
    x = InitDonneesXML(false, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    x.BENEFNOM = N("MARTIN");
    x.BENEFPRENOM = N("Paul");
    x.IDFSEDATEFSE = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
  }
  LigneActeXML ligne(const char* date, const char* actes) {
    LigneActeXML l;
    l.DATEACTES = N(date);
    l.ACTES = N(actes);
    return l;
  }
  void ajouter(const LigneActeXML& l) {
    x.lignesacte.append(l);
    x.nblignesacte = static_cast<qint16>(x.lignesacte.size() - 1);
  }
  int remplir(const DemandeTexte& demander = {}) {
    ctx.importxml.donnees = x;
    return RemplirFSEXML(ctx, *controleur, demander);
  }
  const sheet::prestation_facturee& acte(int ligneSaisie, int i = 0) { return slot(position(ligneSaisie, i)); }

  DonneesXML x;
};

TEST_P(RemplissageXml, ZonesEtDrapeauxDEnteteSelonLeFichier) {
  x.IDFSEALDFSE = N("O");
  x.IDFSEACCFSE = QString();  // empty: not an accident
  x.IDFSEMATFSE = N("O");
  x.IDFSEDATEACC = N("15/02/2026");
  x.IDFSELIEUEXEC = 1;
  x.IDFSEDATEPRESCRIPTION = N("20/02/2026");
  x.IDFSETPAMO = N("O");
  x.IDFSETPCOMP = N("O");
  x.IDFSEDRE = true;
  x.IDFSEATTCMU = true;
  x.IDFSEFORCERMODE = 2;
  ajouter(ligne("02/03/2026", "C"));
  ASSERT_EQ(remplir(), 0);

  const auto& m = modele;
  EXPECT_EQ(m.c(N("t(2)")).texte, "MARTIN");
  EXPECT_EQ(m.c(N("t(3)")).texte, "Paul");
  EXPECT_EQ(m.c(N("datefds")).texte, "02/03/2026");
  EXPECT_EQ(ctx.feuille.facfse.datfse, QDate(2026, 3, 2));
  EXPECT_TRUE(m.estCoche(N("Check2")));
  EXPECT_EQ(ctx.feuille.facfse.aldfse, "O");
  EXPECT_FALSE(m.estCoche(N("Check1(0)")));
  EXPECT_FALSE(m.estCoche(N("Check1(1)")));
  EXPECT_TRUE(m.estCoche(N("mater")));
  EXPECT_EQ(ctx.feuille.facfse.dateaccmat, "15/02/2026");
  EXPECT_EQ(m.c(N("datmat")).texte, "15/02/2026");
  EXPECT_EQ(m.c(N("Option2")).valeur, 1);
  EXPECT_EQ(ctx.feuille.facfse.datpres, "20/02/2026");
  EXPECT_EQ(m.c(N("saiprescripteur(0)")).texte, "20/02/2026");
  EXPECT_TRUE(m.estCoche(N("tpamo")));
  EXPECT_FALSE(m.estCoche(N("tpcomp"))) << "a CMU sheet: the complementary box is left alone";
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 2);
  EXPECT_EQ(ctx.feuille.facfse.cc.piecejustif, "2");
  EXPECT_TRUE(ctx.feuille.facfse.topcmu);
  // The box runs the form's own handler: without a patient chosen it is refused.
  ASSERT_FALSE(boites.questions().empty());
  EXPECT_EQ(boites.questions().back().texte, "CMU : Choisissez déjà un patient ou bien lisez la carte VITALE");
  EXPECT_EQ(ctx.feuille.saisiefse[0].ald, "O") << "an act line without ALD takes the sheet's";
}

// DRE asked for a contract whose convention is known: the box ticked, the
// convention kept for the sheet, the file's contract in the card data.
TEST_P(RemplissageXml, LaBoiteDrePourUnContratAvecSaConvention) {
  carteLue({BeneficiaireVitale{}});
  ctx.cartes.vitale.assure.caisse = N("751");  // a fund the sheet accepts
  ctx.cartes.vitale.assure.centre = N("0001");
  velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\nafficheconventionunique=0\n");
  b->executer(N("insert into mutuelles4 (numero, specialite, identsignataire, numcontrat, Routage) values (9, 1, "
                "'12345678', '12345678', 'SP')"));
  x.IDFSETPCOMP = N("O");
  x.IDFSEDRE = true;
  x.IDFSECONTRATCOMP = N("12345678");
  x.IDFSEROUTAGECOMP = N("SP");
  ajouter(ligne("02/03/2026", "C"));
  ASSERT_EQ(remplir(), 0);
  EXPECT_TRUE(modele.estCoche(N("DRE")));
  EXPECT_EQ(ctx.complementaires.numeroconvention, 9);
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 2) << "routed to the AMC";
  EXPECT_EQ(ctx.feuille.facfse.cc.contrat, "12345678  ");
  ASSERT_EQ(ctx.cartes.vitale.beneficiaire(1).donneescomp.size(), 1) << "separate management: an AMC record";
  EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).donneescomp[0].value(0), "12345678");
}

// The convention choice shown and cancelled: no convention, and the DRE box
// the lookup's answer ticks is refused by the form.
TEST_P(RemplissageXml, PasDeBoiteDreQuandLeChoixDeConventionEstAnnule) {
  carteLue({BeneficiaireVitale{}});
  ctx.cartes.vitale.assure.caisse = N("751");
  ctx.cartes.vitale.assure.centre = N("0001");
  b->executer(N("insert into mutuelles4 (numero, specialite, identsignataire, numcontrat, Routage) values (9, 1, "
                "'12345678', '12345678', 'SP')"));
  int fenetres = 0;
  ctx.services.regles.fenetreChoixConvention = [&](rules::complementaires::ChoixConvention& c) {
    ++fenetres;
    c.annuler();
  };
  x.IDFSEDRE = true;
  x.IDFSECONTRATCOMP = N("12345678");
  x.IDFSEROUTAGECOMP = N("SP");
  ajouter(ligne("02/03/2026", "C"));
  ASSERT_EQ(remplir(), 0);
  EXPECT_EQ(fenetres, 1);
  EXPECT_FALSE(modele.estCoche(N("DRE")));
  EXPECT_EQ(ctx.complementaires.numeroconvention, 0);
}

TEST_P(RemplissageXml, LePrescripteurTrouveParSonNomPlieOuDemande) {
  b->executer(N("insert into prescripteur (nompresc, identpresc) values ('D''ANGELO', 12345)"));
  b->executer(N("insert into prescripteur (nompresc, identpresc) values ('DURAND', 111)"));
  b->executer(N("insert into prescripteur (nompresc, identpresc) values ('DURAND', 222)"));
  struct Cas {
    const char* nom;
    const char* reponse;  // to the input box
    const char* identifiant;
    const char* message;
  } cas[] = {
      {"d'Angélo", "", "000012345", ""},
      {"Durand", "", "000000111", "Le nom du prescripteur est ambigu : plusieurs noms correspondent. Le premier est pris."},
      {"*", "", "", ""},  // no pattern: nobody matches, the box is cancelled
      {"%", "123456789", "", "La clé du prescripteur est invalide. Le numéro n'est pas pris en compte"},
      {"INCONNU", "10000000", "", "La clé du prescripteur est invalide. Le numéro n'est pas pris en compte"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::size_t avant = boites.questions().size();
    x.IDFSENOMPRESCRIPTEUR = QString::fromUtf8(c.nom);
    x.IDFSEIDPRESCRIPTEUR.clear();
    int demandes = 0;
    remplir([&](const QString& invite, const QString& titre) {
      ++demandes;
      EXPECT_EQ(titre, "Identifiant prescripteur");
      EXPECT_TRUE(invite.startsWith(QStringLiteral("Le prescripteur n'a pas été identifié")));
      return QString::fromUtf8(c.reponse);
    });
    EXPECT_EQ(ctx.feuille.facfse.idprescripteur, c.identifiant);
    EXPECT_EQ(modele.c(N("saiprescripteur(2)")).texte, c.identifiant);
    EXPECT_EQ(demandes, *c.identifiant ? 0 : 1);
    if (*c.message) {
      ASSERT_EQ(boites.questions().size(), avant + 1);
      EXPECT_EQ(boites.questions().back().texte, QString::fromUtf8(c.message));
    } else {
      EXPECT_EQ(boites.questions().size(), avant);
    }
  }
}

TEST_P(RemplissageXml, ChaqueLigneDActeEstLieeEtCompletee) {
  b->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('MPC', -1, 1)"));
  x.IDFSEDATEPRESCRIPTION = N("05/03/2026");
  LigneActeXML nuit = ligne("02/03/2026", "C");
  nuit.PRIX = {0.0, 23.0};
  nuit.nbPRIX = 1;
  nuit.NUIT = true;
  ajouter(nuit);
  ajouter(ligne("02/03/2026", "MPC"));  // needs a prior agreement; act before the prescription
  // More lines than the form shows: the last one gets the same completion.
  for (int i = 2; i < 11; ++i) {
    LigneActeXML l = ligne("03/03/2026", "C");
    l.NUIT = i == 2;  // no price in the file: the tariff and the supplement
    ajouter(l);
  }
  LigneActeXML derniere = ligne("04/03/2026", "C");
  derniere.PRIX = {0.0, 30.0};
  derniere.nbPRIX = 1;
  derniere.QD = {QString(), N("D")};
  derniere.nbQD = 1;
  derniere.JUST = {QString(), N("abc")};
  derniere.nbJUST = 1;
  ajouter(derniere);
  ASSERT_EQ(remplir(), 0);

  // Enter saves the imported sheet; the focus went to the first act box.
  EXPECT_EQ(modele.parDefaut(), "enregreg");
  EXPECT_EQ(modele.focus(), "cp(0)");
  ASSERT_NE(position(0, 0), 0);
  EXPECT_EQ(acte(0).presta, "C");
  EXPECT_EQ(acte(0).complementp, "N");
  EXPECT_EQ(acte(0).montantpaye, Montant::DepuisTexte(N("23"))) << "the file's price is the whole price";
  ASSERT_NE(position(2, 0), 0);
  EXPECT_EQ(acte(2).complementp, "N");
  EXPECT_EQ(acte(2).montantpaye, acte(3).montantpaye + Montant::DepuisTexte(N("10")));
  ASSERT_NE(position(1, 0), 0);
  EXPECT_EQ(acte(1).presta, "MPC");
  EXPECT_EQ(acte(1).ep, "5");
  EXPECT_EQ(modele.c(N("datact(1)")).texte, "02/03/2026");
  ASSERT_NE(position(11, 0), 0) << "a line beyond the rows shown is bound too";
  EXPECT_EQ(acte(11).montantpaye, Montant::DepuisTexte(N("30")));
  EXPECT_EQ(acte(11).qualifdep, "D");
  EXPECT_EQ(acte(11).codjustif, 0);
  QFile journal(CheminJournal(ctx.espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLatin1(journal.readAll()).contains(QStringLiteral("abc")));
}

// A sheet reads each act's rows once for all its lines: every line gets them,
// and a change made before the next sheet shows on it.
TEST_P(RemplissageXml, ChaqueFeuilleRelitLesLignesDeSesActes) {
  for (int i = 0; i < 3; ++i) ajouter(ligne("02/03/2026", "MPC"));
  ASSERT_EQ(remplir(), 0);
  for (int d = 0; d < 3; ++d) {
    ASSERT_NE(position(d, 0), 0);
    EXPECT_EQ(acte(d).ep, " ") << d;
    EXPECT_EQ(acte(d).forcageacteNGAP.nb, 0) << d;
  }
  b->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('MPC', -1, 1)"));
  b->executer(N("insert into prestations (code, forcage) values ('MPC', 'F')"));
  ASSERT_EQ(remplir(), 0);
  for (int d = 0; d < 3; ++d) {
    ASSERT_NE(position(d, 0), 0);
    EXPECT_EQ(acte(d).ep, "0") << d << ": the agreement's default code";
    ASSERT_EQ(acte(d).forcageacteNGAP.nb, 1) << d;
    EXPECT_EQ(acte(d).forcageacteNGAP.elements.value(1), "F") << d;
  }
}

TEST_P(RemplissageXml, UnDetailDeBiologieAbsentDeLaTableEstEcarteAvecSonMessage) {
  ctx.cartes.cps.situcps[1].champ[13] = "37";
  b->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1104, 10, '1207')"));
  b->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1207, 20, null)"));
  b->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1208, 20, '')"));
  // A code whose own list names it: alone it is kept, in a list it is not.
  b->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1300, 20, '0450;1300')"));
  struct Cas {
    const char* detail;
    bool garde;
  } cas[] = {{"1104", true}, {"1207+1208", true}, {"1104+1207", false}, {"1207+1104", true},
             {"9999", false}, {"12a", false}, {"1207+", false}, {"1300", true}, {"1207+1300", false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.detail);
    x.lignesacte = {LigneActeXML()};
    LigneActeXML l = ligne("02/03/2026", "C");
    l.DETAIL = {QString(), N(c.detail)};
    l.nbDETAIL = 1;
    ajouter(l);
    const std::size_t avant = boites.questions().size();
    remplir();
    ASSERT_NE(position(0, 0), 0);
    EXPECT_EQ(acte(0).detaildent, c.garde ? N(c.detail) : QString());
    bool signale = false;
    for (std::size_t i = avant; i < boites.questions().size(); ++i)
      signale |= boites.questions()[i].texte == QString::fromUtf8("Prestation Détaillée invalide : ") + N(c.detail) + QString::fromUtf8(" ... supprimée ...");
    EXPECT_EQ(signale, !c.garde);
  }
}

// The header's edge cases from a parsed file: accident and maternity both
// given, a prescriber given by name and number is not looked up, single
// management without DRE, a lower-case pathway letter.
TEST_P(RemplissageXml, CasLimitesDeLEnTeteDepuisLeFichier) {
  b->executer(N("insert into prescripteur (nompresc, identpresc) values ('DURAND', 111)"));
  carteLue({BeneficiaireVitale{}});
  ctx.cartes.vitale.assure.caisse = N("751");
  ctx.cartes.vitale.assure.centre = N("0001");
  ctx.cartes.praticien.specialiteparcours = true;
  ctx.scrutation.importxmlencours = true;  // as the cycle sets it
  AnalyserFichierXML(ctx, "<TRFSE><BENEF><NOM>MARTIN</NOM></BENEF><IDFSE><DATEFSE>02/03/2026</DATEFSE>"
                         "<ACCFSE>O</ACCFSE><MATFSE>O</MATFSE><DATEMAT>1/2/2026</DATEMAT>"
                         "<NOMPRESCRIPTEUR>DURAND</NOMPRESCRIPTEUR><IDPRESCRIPTEUR>10000000</IDPRESCRIPTEUR>"
                         "<TPCOMP>O</TPCOMP><CONTRATCOMP>55555555</CONTRATCOMP><PARCOURSIPS>s</PARCOURSIPS></IDFSE>"
                         "<ACTES><LIGNEACTE><DATEACTES>02/03/2026</DATEACTES><ACTES>C</ACTES></LIGNEACTE></ACTES></TRFSE>");
  ASSERT_EQ(RemplirFSEXML(ctx, *controleur, {}), 0);
  // Maternity, ticked last, unticks the accident as a click would: one nature of insurance.
  EXPECT_FALSE(modele.estCoche(N("Check1(0)")));
  EXPECT_TRUE(modele.estCoche(N("mater")));
  EXPECT_EQ(ctx.feuille.facfse.accfse, "N");
  EXPECT_EQ(ctx.feuille.facfse.matfse, "O");
  EXPECT_EQ(modele.c(N("datmat")).texte, "01/02/2026");
  EXPECT_EQ(ctx.feuille.facfse.dateaccmat, "01/02/2026");
  EXPECT_EQ(ctx.feuille.facfse.idprescripteur, "10000000") << "no lookup";
  EXPECT_EQ(modele.c(N("saiprescripteur(2)")).texte, "10000000");
  EXPECT_NE(modele.c(N("combosaiprescripteur(1)")).texte, "DURAND");
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 1) << "no convention, no DRE: single management";
  EXPECT_TRUE(modele.estCoche(N("tpcomp")));
  const auto& listmt = modele.c(N("listmt"));
  ASSERT_GE(listmt.index, 0) << listmt.elements.join(u'|').toStdString();
  EXPECT_TRUE(listmt.texte.endsWith(u'S')) << listmt.texte.toStdString();
}

// One act line of three acts from a parsed file: the file's prices go to
// the acts in order, a price of 0 leaves the tariff; the same act needing a
// prior agreement twice on the line gets its code once; an act after its
// prescription gets the default code.
TEST_P(RemplissageXml, LesPrixEtLesEntentesDUneLigneDeTroisActes) {
  b->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('MPC', -1, 1)"));
  AnalyserFichierXML(ctx, "<TRFSE><BENEF><NOM>MARTIN</NOM></BENEF><IDFSE><DATEFSE>02/03/2026</DATEFSE>"
                          "<DATEPRESCRIPTION>01/03/2026</DATEPRESCRIPTION></IDFSE><ACTES>"
                          "<LIGNEACTE><DATEACTES>02/03/2026</DATEACTES><ACTES>C+C+C</ACTES>"
                          "<LDETAIL><ACTE>1</ACTE><PRIX>30</PRIX></LDETAIL><LDETAIL><ACTE>2</ACTE><PRIX>0</PRIX></LDETAIL>"
                          "</LIGNEACTE><LIGNEACTE><DATEACTES>02/03/2026</DATEACTES><ACTES>MPC+MPC</ACTES></LIGNEACTE>"
                          "</ACTES></TRFSE>");
  ASSERT_EQ(RemplirFSEXML(ctx, *controleur, {}), 0);
  ASSERT_NE(position(0, 2), 0) << "three acts bound";
  const Montant tarif = acte(0, 2).montantpaye;
  EXPECT_NE(tarif, Montant::DepuisTexte(N("30")));
  EXPECT_EQ(acte(0, 0).montantpaye, Montant::DepuisTexte(N("30")));
  EXPECT_EQ(acte(0, 1).montantpaye, tarif) << "a price of 0 leaves the tariff";
  ASSERT_NE(position(1, 1), 0);
  EXPECT_EQ(acte(1, 0).ep, "0") << "after the prescription: the default code";
  EXPECT_EQ(acte(1, 1).ep, " ") << "the same act and coefficient: once per line";
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RemplissageXml, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
}  // namespace velorand::xmlimport
