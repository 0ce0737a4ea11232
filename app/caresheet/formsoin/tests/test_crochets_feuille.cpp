// The form's wired hooks without a window: an act string typed key by key
// through the parser, bound to act slots when its line is left, the totals
// shown; the digit-row filter and the keypad's minus; a line in error; the
// patient identity read from the Vitale reading; what the card readings
// read and tick on the form. The amounts the pricing gives are tested with
// the pricing.
#include "caresheet/formsoin/tests/crochets_test.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::caresheet::formsoin::test;

TEST_F(CrochetsFeuille, ActesTapesLiesEnQuittantLaLigne) {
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

TEST_F(CrochetsFeuille, RangeeDeChiffresEtMoinsDuPaveNumerique) {
  // é on the digit row is a 2: two consultations.
  taper(0, QStringLiteral("éc"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("2C"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  EXPECT_EQ(slot(position(0, 0)).montantpaye, Montant::DepuisCentimes(5000));
  // On line 1 the digit row's minus is a 6, and so is the keypad's in the act
  // box: only a date field's key-down of the keypad minus keeps it a minus.
  taper(1, N("-"));
  controleur->TraiterToucheLigneActes(1, touches::MoinsPave, 0);
  taper(1, N("-"));
  controleur->ToucheBasBoite(N(formsoin::kDateFeuille), touches::MoinsPave);
  taper(1, N("-"));
  EXPECT_EQ(ctx.feuille.saisiefse[1].prestasaisie, N("66-"));
}

TEST_F(CrochetsFeuille, LigneEnErreurMarqueeEtRienDeFauxLie) {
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

TEST_F(CrochetsFeuille, IdentiteDuPatientDepuisLaLectureVitale) {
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

TEST_F(CrochetsFeuille, LesLecturesDeCarteUtilisentLesControlesDuFormulaire) {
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
