// The care sheet's button bar besides the save, on the controller with
// scripted boxes: partial payments in euros and francs, the tenth refused, a
// payment for the next patient carried to the next sheet; the draft, print
// and complementary-share commands with their refusals.
#include "../../../data/tests/bases_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "velorand/utf8_qt.h"

#include <QLocale>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// A sheet of eight lines, loaded and laid out, with 30,00 to pay, the cheque chosen as payment
// mode and the first entry of Combotiers as payer. Each test starts from there and acts through
// clicks on the model.
class BarreBoutons : public ::testing::Test {
 protected:
  BarreBoutons() : b(Moteur::SQLite) {
    // The amounts typed and expected below use the decimal comma. The default locale is shared by
    // the whole process, so the destructor puts the C locale back for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele);
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    // The settings come before Load, which creates the act rows from their line count; Resize then
    // lays out the loaded form.
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->Resize(QSize(12370, 10375));
    // The list is rebuilt so that its contents are known here: index 1 is the cheque, whose item
    // data 6 is the mode code a payment must record.
    modele.viderListe(N("Comboreglement"));
    modele.ajouterElement(N("Comboreglement"), N("Espèces"), 0);
    modele.ajouterElement(N("Comboreglement"), N("Chèque"), 6);
    modele.definirIndex(N("Comboreglement"), 1);
    modele.definirIndex(N("Combotiers"), 0);
    modele.definirLegende(N("mtpaye"), N("30,00"));
  }
  ~BarreBoutons() override { QLocale::setDefault(QLocale::c()); }

  // Types the amount and clicks the partial payment button; the click through the model runs the
  // controller's handler, as a user's would.
  void payer(const char* montant) {
    modele.definirTexte(N("Montantregle"), N(montant));
    modele.cliquer(N("regpar"));
  }
  const EtatControle& c(const char* nom) { return modele.c(N(nom)); }
  // Text of the latest box, or empty when none was shown. An older box still answers here, so a
  // check that no new one appeared has to compare the number of questions.
  QString derniereBoite() { return boites.questions().empty() ? QString() : boites.questions().back().texte; }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  std::unique_ptr<ControleurFormsoin> controleur;
};

// After 10,00 of 30,00 there remain 20,00 euros, which at 6.55957 francs per euro make 131,19
// francs. Paying 65,60 francs adds 10,00 euros, hence 2000 cents paid in all, and the 10,00 euros
// left show as 65,60 francs.
TEST_F(BarreBoutons, ReglementsPartielsEnEurosPuisEnFrancs) {
  payer("10,00");
  ASSERT_EQ(ctx.reglements.lignesreglement.size(), 1);
  EXPECT_EQ(ctx.reglements.lignesreglement[0].codemode, 6);
  EXPECT_EQ(c("Montantregle").texte, N("20,00"));
  modele.cliquer(N("SSCommand1(1)"));  // payments in francs from now on
  EXPECT_EQ(c("Montantregle").texte, N("131,19"));
  payer("65,60");
  EXPECT_EQ(ctx.reglements.lignesreglement[1].devise, N("F"));
  EXPECT_EQ(ctx.feuille.montantdejaregle, Montant::DepuisCentimes(2000));
  EXPECT_EQ(c("Montantregle").texte, N("65,60"));
  EXPECT_TRUE(boites.questions().empty());
}

// Nine payments of 1 stay below the 30,00 due, so the tenth is stopped by the number of payments
// and not by the amount.
TEST_F(BarreBoutons, LeDixiemeEstRefuse_PuisPatientSuivant) {
  for (int i = 0; i < 9; ++i) payer("1");
  payer("1");
  EXPECT_EQ(derniereBoite(), N("Plus de règlement partiel possible"));
  EXPECT_EQ(ctx.reglements.lignesreglement.size(), 9);
  // The list and the amount already paid are separate state; both are emptied so that the next
  // payment starts from a fresh frame.
  ViderReglements(ctx);
  ctx.feuille.montantdejaregle = Montant();
  // With entry 6 as payer, the amount is carried over for the next patient: 5 becomes 500 cents in
  // montantreporte.
  modele.definirIndex(N("Combotiers"), 6);
  payer("5");
  EXPECT_EQ(controleur->options.montantreporte, Montant::DepuisCentimes(500));
  // The next sheet starts with it.
  controleur->InitialiserFeuilleSoins();
  EXPECT_TRUE(controleur->options.reportapplique);
  // Refusals of the frame, in their order.
  modele.definirIndex(N("Combotiers"), -1);
  // No payer is chosen here either, yet the message is about the amount: the number is checked
  // first. With a valid 3, the missing payer is then reported.
  payer("abc");
  EXPECT_EQ(derniereBoite(), N("Montant réglé non numérique !"));
  payer("3");
  EXPECT_EQ(derniereBoite(), N("Choisissez le payeur ou tiers payant"));
}

// The payer list follows the text of the amount and not its value: "0,00" disables it, while
// "0.00" enables it again.
TEST_F(BarreBoutons, InitialiserReglementSeulZeroVirgule) {
  modele.definirTexte(N("Montantregle"), N("0,00"));
  EXPECT_FALSE(c("Combotiers").actif);
  modele.definirTexte(N("Montantregle"), N("0.00"));
  EXPECT_TRUE(c("Combotiers").actif);
}

TEST_F(BarreBoutons, BrouillonEtImpression) {
  int stockages = 0;
  // Counts the call and returns -1, the answer for a stored draft; 0, used further down, stands
  // for a refused store.
  controleur->stockerBrouillon = [&] { return ++stockages, -1; };
  QStringList imprimes;
  controleur->imprimerFeuilleSoins = [&](const QString& nom, const QString&) { imprimes << nom; };
  // No patient is chosen and no card read yet, so both commands must stop at their message without
  // reaching the store or the printer.
  modele.cliquer(N("Command5"));
  EXPECT_EQ(derniereBoite(), N("Il faut au moins choisir un patient\r\nOu bien lire une carte VITALE"));
  modele.cliquer(N("Command1"));
  EXPECT_TRUE(derniereBoite().startsWith(N("Pas de patient en cours pour l'édition de la feuille de soins")));
  EXPECT_EQ(stockages, 0);
  EXPECT_TRUE(imprimes.isEmpty());

  ctx.cartes.benec = 1;
  modele.definirTexte(N("Montantregle"), N("12,00"));
  modele.cliquer(N("Command5"));
  EXPECT_EQ(stockages, 1);
  EXPECT_TRUE(c("Montantregle").texte.isEmpty());
  EXPECT_EQ(c("c(5)").texte, N("0,00"));
  EXPECT_TRUE(ctx.scrutation.scrutationvitale);
  // A refused store keeps the sheet, its polling on again: the next card is read.
  controleur->stockerBrouillon = [] { return 0; };
  modele.definirTexte(N("Montantregle"), N("12,00"));
  modele.cliquer(N("Command5"));
  EXPECT_EQ(c("Montantregle").texte, N("12,00"));
  EXPECT_TRUE(ctx.scrutation.scrutationvitale);
  modele.cliquer(N("Command1"));
  // One print in all: the click made without a patient added none.
  EXPECT_EQ(imprimes.size(), 1);
}

// After a stored draft the prescriber boxes show the new sheet's prescriber,
// as after a save: none, or in approval mode the preset prescription date.
TEST_F(BarreBoutons, BrouillonAffichePrescripteurDeLaNouvelleFeuille) {
  // Written after the fixture has loaded the form, so the preset date is found only if the INI is
  // read when the new sheet starts.
  velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n[agrement]\nsaiprescripteur0=16/01/2008\n");
  controleur->stockerBrouillon = [] { return -1; };
  ctx.cartes.benec = 1;
  // Each pass fills in the prescriber again, so the second cannot succeed on boxes the first left
  // empty.
  for (const int agrement : {0, 1}) {
    ctx.parametres.agrementencours = agrement;
    ctx.feuille.facfse.nomprescrip = N("DURAND");
    ctx.feuille.facfse.datpres = N("01/03/2025");
    controleur->AfficherPrescripteur();
    // Makes sure the name was on display, so that the empty box checked below is the draft's
    // doing.
    ASSERT_EQ(c("combosaiprescripteur(1)").texte, N("DURAND"));
    modele.cliquer(N("Command5"));
    EXPECT_TRUE(c("combosaiprescripteur(1)").texte.isEmpty());
    EXPECT_EQ(c("saiprescripteur(0)").texte, agrement ? N("16/01/2008") : QString());
    EXPECT_EQ(c("saiprescripteur(0)").texte, ctx.feuille.facfse.datpres);
    EXPECT_EQ(c("c(5)").texte, N("0,00"));
    EXPECT_EQ(modele.focus(), N("cp(0)"));
  }
}

// The new sheet after a draft shows the patient's boxes of the recto afresh:
// the patient of the stored sheet no longer stands beside the assured person.
TEST_F(BarreBoutons, BrouillonAfficheLeMaladeDeLaNouvelleFeuille) {
  controleur->stockerBrouillon = [] { return -1; };
  ctx.cartes.benec = 1;
  ctx.cartes.identitepatient = QStringList(cards::ChampsIdentite);
  // The patient's first name differs from the assured person's, which is what makes the patient's
  // boxes fill; with identical names they would be empty from the start.
  ctx.cartes.identitepatient[cards::IdentiteNom] = N("MARTIN");
  ctx.cartes.identitepatient[cards::IdentitePrenom] = N("LEA");
  ctx.cartes.identitepatient[cards::IdentiteNomAssure] = N("MARTIN");
  ctx.cartes.identitepatient[cards::IdentitePrenomAssure] = N("PAUL");
  controleur->AfficherMalade();
  ASSERT_EQ(c("r(11)").texte, N("LEA"));
  modele.cliquer(N("Command5"));
  EXPECT_TRUE(c("r(10)").texte.isEmpty());
  EXPECT_TRUE(c("r(11)").texte.isEmpty());
}

TEST_F(BarreBoutons, PartComplementaire) {
  int sts = 0, manuels = 0, fse = 0;
  controleur->appelerSTS = [&] { ++sts; };
  controleur->montantsComplementairesManuels = [&] { ++manuels; };
  controleur->compterFSE = [&] { return fse; };
  struct Cas {
    bool utilisationSTS;
    const char* tpcomp;
    int nbfse, benec;
    Dialogues::Reponse reponse;
    int sts, manuels;
    const char* boite;
  };
  // Each row gets one condition further than the last: STS in use is called at once, even without
  // complementary third-party payment; then come third-party payment, at least one act, a patient,
  // and finally the user's yes or no. An empty `boite` means that no box may appear.
  const Cas cas[] = {
      {true, "N", 0, 0, Dialogues::Ok, 1, 0, ""},
      {false, "N", 0, 0, Dialogues::Ok, 0, 0,
       "La facture est hors tiers payant AMC : aucune tarification complémentaire n'est effectuée."},
      {false, "O", 0, 0, Dialogues::Ok, 0, 0,
       "Vous devez saisir au moins un acte avant d'appeler l'assistance à la tarification de la part complémentaire."},
      {false, "O", 1, 0, Dialogues::Ok, 0, 0,
       "Vous devez lire une carte Vitale ou choisir un patient avant d'appeler l'assistance à la tarification de la "
       "part complémentaire."},
      {false, "O", 1, 1, Dialogues::Non, 0, 0, "Définition manuelle des montants complémentaires "},
      {false, "O", 1, 1, Dialogues::Oui, 0, 1, "Définition manuelle des montants complémentaires "},
  };
  for (const Cas& k : cas) {
    // The hooks capture these counters and `fse` by reference, so setting them here changes what
    // the next click sees and counts.
    sts = manuels = 0;
    const std::size_t avant = boites.questions().size();
    ctx.cartes.praticien.utilisationSTS = k.utilisationSTS;
    ctx.feuille.facfse.tpcomp = N(k.tpcomp);
    fse = k.nbfse;
    ctx.cartes.benec = k.benec;
    // Ok in the table means that no answer is queued; only the rows that reach the question script
    // a Oui or Non.
    if (k.reponse != Dialogues::Ok) boites.repondre(k.reponse);
    modele.cliquer(N("BtnSTS"));
    EXPECT_EQ(sts, k.sts) << k.boite;
    EXPECT_EQ(manuels, k.manuels) << k.boite;
    // The table holds only the start of the longer texts, hence the comparison by prefix.
    if (*k.boite) EXPECT_TRUE(derniereBoite().startsWith(N(k.boite))) << k.boite;
    else EXPECT_EQ(boites.questions().size(), avant);
  }
}

}  // namespace
