// The form's wired hooks without a window: an act string typed key by key
// through the parser, bound to act slots when its line is left, the totals
// shown; the digit-row filter and the keypad's minus; a line in error; the
// patient identity read from the Vitale reading; what the card readings
// read and tick on the form.
#include "caresheet/formsoin/montant_local.h"
#include "../../../data/tests/bases_test.h"

#include "caresheet/affectation.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/edition_saisie.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/references_actes.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

QString N(const char* nom) { return QString::fromLatin1(nom); }
// An amount as the form writes it, with the user's decimal separator.
QString L(const char* t) { return QString::fromLatin1(t).replace(u',', SeparateurDecimalUtilisateur()); }

class CrochetsFeuille : public ::testing::Test {
 protected:
  CrochetsFeuille() : b(Moteur::SQLite), ctx(boites, QString::fromStdString(b.espace().root())) {
    ctx.bases = b.autrePoste();
    ctx.fichierinilocal = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
    ctx.complementaires.gestioncmuactive = 1;
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    for (const auto& [code, prix] : {std::pair{"C", 25.0}, std::pair{"MPC", 5.0}})
      b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', ?, ?, ?)")
                      .arg(TableSaisieActes(ctx.parametres.suffixeeuro)),
                  {N(code), N(code), prix});
    ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3);
    // Null hooks: the wired ones.
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele);
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->Resize(QSize(12370, 10375));
    modele.donnerFocus(N("cp(0)"));
  }
  void taper(int rangee, const QString& texte) {
    for (QChar c : texte) controleur->cp_KeyPress(rangee, c);
  }
  const prestation_facturee& slot(int k) { return ctx.feuille.facfse.prest[static_cast<std::size_t>(k)]; }
  qint16 position(int ligne, int k) {
    return ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)].prestfac[static_cast<std::size_t>(k)];
  }
  // A general practitioner in convention, zone 1, and a regime-1 card.
  void generaliste() {
    SSVbloc situation;
    situation.champ = QList<QByteArray>(16);
    situation.champ[12] = "1";
    situation.champ[13] = "01";
    situation.champ[14] = "1";
    ctx.cartes.cps.situcps = {SSVbloc{}, situation};
    ctx.cartes.cps.situec = 1;
    ctx.cartes.praticien.categoriepraticien = N("R");
    ctx.cartes.vitale.assure.regime = N("01");
  }
  // A card read, its first beneficiary chosen, the sheet in FSE mode.
  void carteLue(const QList<BeneficiaireVitale>& beneficiaires) {
    ctx.cartes.vitale.benef = beneficiaires;
    ctx.cartes.benec = 1;
    ctx.cartes.vitalelue = true;
    ctx.feuille.facfse.ident.fsevalid = N("O");
  }
  // The rate table pays situation 0102 at 100 %.
  void situation0102ACentPourCent() {
    b->executer(N("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, tauxremb, "
                  "justifexo) values (0, ?, ?, 1, 'R', '00102', 100, 5)"),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(3999, 12, 31))});
  }
  CrochetsFormsoinFeuille& crochets() { return dynamic_cast<CrochetsFormsoinFeuille&>(controleur->crochets()); }

  BasesDeTest b;
  DialoguesScriptees boites;
  ContexteApplication ctx;
  ModeleFormsoin modele;
  std::unique_ptr<ControleurFormsoin> controleur;
};

}  // namespace

TEST_F(CrochetsFeuille, TypedActsAreBoundWhenTheLineIsLeft) {
  taper(0, N("c+mpc"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C+MPC"));
  EXPECT_EQ(modele.c(N("cp(0)")).texte, N("C+MPC"));
  EXPECT_EQ(ctx.feuille.saisieactes.PositionCurseur, 5);
  EXPECT_TRUE(ctx.feuille.saisieactes.ErreursSaisie.isEmpty());
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  EXPECT_EQ(crochets().ligneAnalysee(), 0);
  EXPECT_EQ(crochets().nbActesAnalyses(), 2);
  ASSERT_GT(position(0, 0), 0);
  ASSERT_GT(position(0, 1), 0);
  EXPECT_EQ(slot(position(0, 0)).presta, N("C"));
  EXPECT_EQ(slot(position(0, 0)).montantpaye, Montant::DepuisCentimes(2500));
  EXPECT_EQ(slot(position(0, 1)).presta, N("MPC"));
  EXPECT_EQ(slot(position(0, 1)).montantpaye, Montant::DepuisCentimes(500));
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(3000));
  EXPECT_EQ(modele.c(N("c(5)")).texte, L("30,00"));
  EXPECT_EQ(modele.c(N("cp(0)")).fond, ctx.feuille.formsoin.param.couleurpp);

  // Back on the line: End, then Backspace four times leaves "C"; the MPC slot is released.
  const qint16 mpc = position(0, 1);
  controleur->TraiterToucheLigneActes(1, touches::Haut, 0);
  EXPECT_EQ(ctx.feuille.saisieactes.PositionCurseur, 5);
  controleur->TraiterToucheLigneActes(0, touches::Gauche, 0);
  controleur->TraiterToucheLigneActes(0, touches::Gauche, 0);
  EXPECT_EQ(ctx.feuille.saisieactes.PositionCurseur, 3);
  controleur->TraiterToucheLigneActes(0, touches::Fin, 0);
  for (int i = 0; i < 4; ++i) controleur->cp_KeyPress(0, QChar(u'\b'));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  EXPECT_EQ(position(0, 1), 0);
  EXPECT_TRUE(slot(mpc).presta.trimmed().isEmpty());
  EXPECT_EQ(modele.c(N("c(5)")).texte, L("25,00"));
}

TEST_F(CrochetsFeuille, DigitRowAndKeypadMinus) {
  // é on the digit row is a 2: two consultations.
  taper(0, QStringLiteral("éc"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("2C"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  EXPECT_EQ(slot(position(0, 0)).montantpaye, Montant::DepuisCentimes(5000));
  // On line 1 the digit row's minus is a 6; after the keypad's key-down it stays a minus.
  taper(1, N("-"));
  controleur->TraiterToucheLigneActes(1, touches::MoinsPave, 0);
  taper(1, N("-"));
  taper(1, N("-"));
  EXPECT_EQ(ctx.feuille.saisiefse[1].prestasaisie, N("6-6"));
}

TEST_F(CrochetsFeuille, LineInErrorIsMarkedAndBindsNothingWrong) {
  taper(0, N("cx"));
  EXPECT_FALSE(ctx.feuille.saisieactes.ErreursSaisie.isEmpty());
  EXPECT_TRUE(crochets().AnalyserSaisiePresta(0, 0));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  for (int k = 0; k < 3; ++k) {
    if (position(0, k) > 0) {
      EXPECT_NE(slot(position(0, k)).presta, N("CX")) << k;
    }
  }
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(0));
  EXPECT_EQ(modele.c(N("c(5)")).texte, L("0,00"));
}

TEST_F(CrochetsFeuille, PatientIdentityFromTheVitaleReading) {
  ctx.cartes.identitepatient = QStringList{N("MARTIN"), N("Emma"), N("MARTIN"), N("Paul"), {}, {}, {}, {}, {}};
  const IdentitePatient id = controleur->crochets().identitePatient();
  EXPECT_EQ(id.nom, N("MARTIN"));
  EXPECT_EQ(id.prenom, N("Emma"));
  EXPECT_EQ(id.nomassure, N("MARTIN"));
  EXPECT_EQ(id.prenomassure, N("Paul"));
  controleur->AfficherMalade();
  EXPECT_EQ(modele.c(N("r(10)")).texte, N("MARTIN"));
  EXPECT_EQ(modele.c(N("r(11)")).texte, N("Emma"));
  controleur->AfficherBeneficiaireSoins();
  EXPECT_EQ(modele.c(N("t(2)")).texte, N("MARTIN"));
}

TEST_F(CrochetsFeuille, CardReadingsUseTheFormsControls) {
  FormulaireCartesFormsoin formulaire(ctx, modele);
  modele.definirTexte(N("datefds"), N("07/03/2025"));
  EXPECT_EQ(formulaire.datefds(), N("07/03/2025"));
  EXPECT_FALSE(formulaire.actserie());
  EXPECT_FALSE(formulaire.modeTLA());
  EXPECT_FALSE(formulaire.desynchronise());
  EXPECT_FALSE(formulaire.ame());
  // "AME" accepted for a chosen patient with the contract known.
  ctx.cartes.benec = 1;
  ctx.complementaires.numcontratame = N("75500017");
  b->executer(N("delete from mutuelles4 where numcontrat = '75500017'"));
  b->executer(N("insert into mutuelles4 (numcontrat) values ('75500017')"));
  boites.repondre(Dialogues::Oui);
  modele.definirValeur(N("CASAME"), 1);
  EXPECT_TRUE(formulaire.ame());
  modele.definirValeur(N("actserie"), 1);
  // "Désynchronisé" brings the mode back to "Sécurisée": TLA after it.
  modele.definirValeur(N("signature140(2)"), 1);
  modele.definirValeur(N("mdfse(4)"), 1);
  modele.definirValeur(N("fsessvitale"), 1);
  EXPECT_TRUE(formulaire.actserie());
  EXPECT_TRUE(formulaire.modeTLA());
  EXPECT_TRUE(formulaire.desynchronise());
  EXPECT_TRUE(formulaire.fsessvitale());
  // The reading ticks "Mode F.S.E" once the card is ready (else the box unticks itself).
  ctx.cartes.benec = 1;
  ctx.cartes.codeporteurvalide = ctx.cartes.vitalelue = true;
  formulaire.cocherFsevalid(true);
  EXPECT_EQ(modele.c(N("fsevalid")).valeur, 1);
  EXPECT_TRUE(formulaire.fsevalid());
  formulaire.cocherFsevalid(false);
  EXPECT_EQ(modele.c(N("fsevalid")).valeur, 0);
  EXPECT_FALSE(formulaire.fsevalid());
  // A form not loaded: the sheet's data.
  ctx.feuille.formsoin.formsoincharge = false;
  ctx.feuille.facfse.datfse = QDate(2025, 2, 1);
  EXPECT_EQ(formulaire.datefds(), N("01/02/2025"));
  EXPECT_FALSE(formulaire.actserie());
  EXPECT_FALSE(formulaire.ame());
  formulaire.cocherFsevalid(true);
  EXPECT_TRUE(formulaire.fsevalid());
  EXPECT_EQ(modele.c(N("fsevalid")).valeur, 0);
}

// The SNCF boxes reach the rates: a regime-4 patient in situation 0401 has a
// auxiliary's act at 100 % only when the prescription comes from an SNCF doctor.
TEST_F(CrochetsFeuille, SncfPrescriptionBoxReachesTheRate) {
  b->executer(N("insert into prestations (code) values ('C')"));
  SSVbloc situation;
  situation.champ = QList<QByteArray>(16);
  situation.champ[13] = "24";  // a nurse
  ctx.cartes.cps.situcps = {SSVbloc{}, situation};
  ctx.cartes.cps.situec = 1;
  ctx.cartes.praticien.categoriepraticien = N("A");
  ctx.cartes.vitale.assure.regime = N("04");
  BeneficiaireVitale beneficiaire;
  beneficiaire.codeSituation = N("0401");
  ctx.cartes.vitale.benef = {beneficiaire};
  ctx.cartes.benec = 1;
  ctx.cartes.vitalelue = true;
  ctx.feuille.facfse.ident.fsevalid = N("O");
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  const auto taux = [&](bool prescriptionSncf) {
    modele.definirValeur(N("Check5"), prescriptionSncf ? 1 : 0);
    crochets().CalculerRemboursements();
    return slot(position(0, 0)).tauxremb;
  };
  EXPECT_EQ(taux(true), 100);
  EXPECT_NE(taux(false), 100);
}

// The amounts follow every change they depend on, through the real
// computation: the line typed, an option of the sheet, the patient and the
// sheet's date.
TEST_F(CrochetsFeuille, AmountsFollowEveryChange) {
  b->executer(N("insert into prestations (code) values ('C')"));
  for (const char* table : {"prixprest", "prixpreste"})
    b->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                               "majornuit, majordjf, debutvalid, finvalid) values (1, 'C', 1, 1, 23, 23, 35, 19.06, ?, ?)")
                    .arg(N(table)),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(2099, 12, 31))});
  generaliste();
  BeneficiaireVitale assure, enfant;
  assure.codeALD = N("0");
  assure.codeSituation = N("0100");
  enfant.codeALD = N("0");
  enfant.codeSituation = N("0102");  // a situation the rate table takes at 100 %
  carteLue({assure, enfant});
  situation0102ACentPourCent();

  // The line typed.
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  prestation_facturee& c = ctx.feuille.facfse.prest[static_cast<std::size_t>(position(0, 0))];
  EXPECT_EQ(c.baseremb, Montant::DepuisCentimes(2300));
  const qint16 taux = c.tauxremb;

  // The sheet's date (the rights and travel allowances are read at it): a
  // date recomputes, a text that is not one yet does not.
  c.baseremb = Montant();
  modele.definirTexte(N("datefds"), N("10/02/202"));
  EXPECT_EQ(c.baseremb, Montant());
  modele.definirTexte(N("datefds"), N("10/02/2025"));
  EXPECT_EQ(c.baseremb, Montant::DepuisCentimes(2300));

  // An option: maternity pays the act at 100 %.
  modele.definirValeur(N("mater"), 1);
  EXPECT_EQ(c.tauxremb, 100);
  modele.definirValeur(N("mater"), 0);
  EXPECT_EQ(c.tauxremb, taux);

  // The patient: another beneficiary confirmed, another coverage.
  ctx.cartes.benec = 2;
  controleur->RecalculerFeuille();
  EXPECT_EQ(ctx.feuille.saisiefse[0].couvertureligne.situation, N("0102"));
}

// Each act is priced on the coverage of its own date: a card whose rights
// change in the middle of the sheet gives each line the rate of the period
// its date falls in. A rights period the card cannot give as a date is told
// once, and the sheet keeps the coverage the card reading left.
TEST_F(CrochetsFeuille, EachActTakesTheCoverageOfItsDate) {
  b->executer(N("insert into prestations (code) values ('C')"));
  generaliste();
  ctx.cartes.positions.dispositionvitale = 2;
  BeneficiaireVitale assure;
  assure.codeALD = N("0");
  assure.codeSituation = N("0100");
  assure.percc = {{N("20250101"), N("20250228"), N("0"), N("0100")}, {N("20250301"), QString(), N("0"), N("0102")}};
  carteLue({assure});
  situation0102ACentPourCent();
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  taper(1, N("c"));
  controleur->TraiterToucheLigneActes(1, touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  ASSERT_GT(position(1, 0), 0);
  ctx.feuille.saisiefse[0].datesaisie = N("20/02/2025");
  ctx.feuille.saisiefse[1].datesaisie = N("05/03/2025");
  crochets().CalculerRemboursements();
  const auto couverture = [&](int l) {
    const lignesaisie& ligne = ctx.feuille.saisiefse[static_cast<std::size_t>(l)];
    return ligne.couvertureligne.ald + ligne.couvertureligne.situation;
  };
  EXPECT_EQ(couverture(0), N("00100"));
  EXPECT_EQ(couverture(1), N("00102"));
  EXPECT_NE(slot(position(0, 0)).tauxremb, 100);
  EXPECT_EQ(slot(position(1, 0)).tauxremb, 100);
  EXPECT_TRUE(boites.questions().empty());

  // A period end that is not a date.
  ctx.cartes.vitale.benef[0].percc[0].fin = N("2025XX28");
  ctx.cartes.vitale.benef[0].codeSituation = N("0102");
  crochets().CalculerRemboursements();
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.contains(N("2025XX28")));
  EXPECT_EQ(couverture(0), N("00102"));
  EXPECT_EQ(slot(position(0, 0)).tauxremb, 100);
}

namespace {

// C at 23.00 and V at 150.00 for the general practitioner, PAV at 0, and a
// card whose situation 0104 the rate table pays at 100 % (justification 3).
class MontantsFeuille : public CrochetsFeuille {
 protected:
  MontantsFeuille() {
    for (const auto& [code, prix] : {std::pair{"C", 23.0}, std::pair{"V", 150.0}, std::pair{"PAV", 0.0}}) {
      b->executer(N("insert into prestations (code) values (?)"), {N(code)});
      if (N(code) != N("C"))  // C is in the personal act list already
        b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', ?, ?, ?)")
                      .arg(TableSaisieActes(ctx.parametres.suffixeeuro)),
                  {N(code), N(code), prix});
      for (const char* table : {"prixprest", "prixpreste"})
        b->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                                   "majornuit, majordjf, debutvalid, finvalid) values (1, ?, 1, 1, ?, ?, 35, 19.06, ?, ?)")
                        .arg(N(table)),
                    {N(code), prix, prix, b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(2099, 12, 31))});
    }
    ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3, true);
    generaliste();
    BeneficiaireVitale assure;
    assure.codeALD = N("0");
    assure.codeSituation = N("0104");
    carteLue({assure});
    b->executer(N("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, tauxremb, "
                  "justifexo) values (0, ?, ?, 1, 'R', '00104', 100, 3)"),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(3999, 12, 31))});
    modele.definirValeur(N("tpamo"), 1);
  }
};

}  // namespace

// A row clicked into (not reached by the arrow keys) takes today's date when
// its act box gets the focus, so the act typed there is priced.
TEST_F(MontantsFeuille, ALineClickedIntoTakesTodaysDate) {
  taper(0, N("c"));
  modele.donnerFocus(N("cp(1)"));  // the click: line 0 is bound on the way
  EXPECT_EQ(modele.c(N("datact(1)")).texte, N("10/03/2025"));
  EXPECT_EQ(ctx.feuille.saisiefse[1].datesaisie, N("10/03/2025"));
  taper(1, N("c"));
  modele.donnerFocus(N("cp(0)"));
  ASSERT_GT(position(1, 0), 0);
  const prestation_facturee& c = slot(position(1, 0));
  EXPECT_EQ(c.baseremb, Montant::DepuisCentimes(2300));
  EXPECT_EQ(c.tauxremb, 100);
  EXPECT_EQ(c.rembamo, Montant::DepuisCentimes(2300)) << "the AMO share of the act";
  // A dated row keeps its date.
  modele.definirTexte(N("datact(2)"), N("01/03/2025"));
  modele.donnerFocus(N("cp(2)"));
  EXPECT_EQ(ctx.feuille.saisiefse[2].datesaisie, N("01/03/2025"));
}

// The flat contribution on the form: the act bears it in its slot, so the
// totals, the amount offered in Montantregle and forcagebaseAMO (from the
// sheet's second computation on) all see the forced AMO amount.
TEST_F(MontantsFeuille, TheFlatContributionReachesTheTotalsAndTheSave) {
  velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n[options]\nniveauPAV=4\n");
  taper(0, N("v+pav"));
  modele.donnerFocus(N("cp(1)"));
  ASSERT_GT(position(0, 1), 0);
  const prestation_facturee& v = slot(position(0, 0));
  EXPECT_EQ(v.rembamo, Montant::DepuisCentimes(13200)) << "150.00 at 100 % less 18.00";
  EXPECT_TRUE(ContientForcage5(ctx.feuille.facfse, position(0, 0)));
  EXPECT_EQ(ctx.feuille.facfse.mtdu, Montant::DepuisCentimes(1800));
  EXPECT_EQ(modele.c(N("Montantregle")).texte, L("18,00"));
  controleur->RecalculerFeuille();
  EXPECT_TRUE(crochets().forcagebaseAMO());
  EXPECT_EQ(v.rembamo, Montant::DepuisCentimes(13200));
  EXPECT_TRUE(boites.questions().empty()) << "level 4: no message";
}
