// The care-sheet form's invoice mode "Sans Vitale", "Mode F.S.E" and "Forcer
// cmu" without a window, on a real SQLite base: the box or option reaches its
// rights dialog (answered from a script), an accepted answer lands on the
// form's boxes and the card data, a cancel leaves them as they were.
#include "../../../cards/tests/droits_test.h"

#include "cards/rights/forcages.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data::test;
using velorand::cards::rights::ChoixDroitsSansVitale;
using velorand::cards::rights::DialogueCMU;
using velorand::cards::rights::SaisieComplementaireManuelle;
using velorand::cards::rights::test::FenetresScriptees;

namespace {

class DroitsFormsoin : public ::testing::Test {
 protected:
  DroitsFormsoin() : b(data::Moteur::SQLite) {
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    ctx.complementaires.numcontratcmu = N("99999997");
    ctx.complementaires.numcontratcmubis = N("88888888");
    ctx.complementaires.gestioncmuactive = 1;
    for (const char* contrat : {"99999997", "88888888"})
      b->executer(N("insert into mutuelles4 (numcontrat) values (?)"), {N(contrat)});
    // A beneficiary chosen by hand, the practitioner's PIN given, no card read.
    cards::EtatCartes& c = ctx.cartes;
    c.positions = cards::PositionsDisposition(0);
    c.vitale.assure.regime = N("01");
    c.vitale.assure.champs = QStringList(12);
    BeneficiaireVitale ben;
    ben.nomusuel = N("DUPONT");
    ben.champs = QStringList(20);
    c.vitale.benef = {ben};
    c.benec = 1;
    c.codeporteurvalide = true;
    c.vitalelue = false;
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele);
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->fenetresDroits = &fenetres;
    // The new sheet of the load may have said that "Sécurisée" needs the card.
    depart = boites.questions().size();
  }
  // No message since the load.
  bool rienDit() const { return boites.questions().size() == depart; }
  std::size_t depart = 0;
  int v(const char* nom) { return modele.c(N(nom)).valeur; }
  int index(const char* nom) { return modele.c(N(nom)).index; }
  void cocher(const char* nom, int valeur) { modele.definirValeur(N(nom), valeur); }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  FenetresScriptees fenetres;
  std::unique_ptr<ControleurFormsoin> controleur;
};

TEST_F(DroitsFormsoin, SansVitaleAccepteEcritLeCodeDansLaCarteEtLesZones) {
  cocher("Check2", 1);
  fenetres.sansVitale = {[](ChoixDroitsSansVitale& d) {
    d.selectionner(-1);  // no label: the typed code
    d.Text2 = N("10205");
    EXPECT_TRUE(d.oui());
  }};
  cocher("mdfse(1)", 1);
  EXPECT_EQ(fenetres.ouvertures, 1);
  EXPECT_EQ(ctx.cartes.reponsechoixdroits, 6);
  EXPECT_EQ(ctx.cartes.codecouverturesaisi, N("10205"));
  EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).codeALD, N("1"));
  EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).codeSituation, N("0205"));
  // The form: ALD unticked (no ALD answer), Alsace-Moselle from "05", "Carte Vitale".
  EXPECT_EQ(v("Check2"), 0);
  EXPECT_EQ(ctx.feuille.facfse.aldfse, N("N"));
  EXPECT_EQ(v("alsacemosnew"), 1);
  EXPECT_EQ(modele.c(N("Combonpj")).texte, N("Carte Vitale"));
  // The sheet is made without the card.
  EXPECT_EQ(v("fsessvitale"), 1);
  EXPECT_TRUE(modele.c(N("fsessvitale")).visible);
  EXPECT_EQ(v("fsevalid"), 0);
  EXPECT_TRUE(ctx.feuille.facfse.fsesansvitale);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("N"));
  EXPECT_EQ(v("mdfse(1)"), 1);

  // Unticking "FSE sans VITALE" hides it and the sheet is no more without card.
  cocher("fsessvitale", 0);
  EXPECT_FALSE(modele.c(N("fsessvitale")).visible);
  EXPECT_FALSE(ctx.feuille.facfse.fsesansvitale);
}

// Annuler (or the close box) and "&NON", from the option and from "Mode F.S.E":
// the boxes and the card data stay as they were; the sheet is unsecured.
TEST_F(DroitsFormsoin, SansVitaleAnnuleOuRefuseNeChangeRien) {
  struct Cas {
    const char* controle;
    std::function<void(ChoixDroitsSansVitale&)> reponse;
    int attendue;
  };
  const Cas cas[] = {
      {"mdfse(1)", {}, 2},
      {"mdfse(1)", [](ChoixDroitsSansVitale& d) { d.annuler(); }, 2},
      {"fsevalid", [](ChoixDroitsSansVitale& d) { d.non(); }, 7},
      {"fsevalid", {}, 2},
  };
  cocher("Check2", 1);
  const BeneficiaireVitale beneficiaire = ctx.cartes.vitale.beneficiaire(1);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.controle);
    cocher("mdfse(3)", 1);
    cocher("fsevalid", 0);
    ctx.feuille.facfse.ident.fsevalid = N("O");
    ctx.cartes.codecouverturesaisi = N("00100");
    const int avant = fenetres.ouvertures;
    fenetres.sansVitale = {c.reponse};
    cocher(c.controle, 1);
    EXPECT_EQ(fenetres.ouvertures, avant + 1);
    EXPECT_EQ(ctx.cartes.reponsechoixdroits, c.attendue);
    EXPECT_EQ(ctx.cartes.codecouverturesaisi, c.attendue == 7 ? QString() : N("00100"));
    EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).codeALD, beneficiaire.codeALD);
    EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).codeSituation, beneficiaire.codeSituation);
    EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).champs, beneficiaire.champs);
    EXPECT_EQ(v("Check2"), 1);
    EXPECT_EQ(v("alsacemosnew"), 0);
    EXPECT_EQ(index("Combonpj"), -1);
    EXPECT_EQ(v("fsessvitale"), 0);
    EXPECT_EQ(v("fsevalid"), 0);
    EXPECT_FALSE(ctx.feuille.facfse.fsesansvitale);
    EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("N"));
  }
  EXPECT_TRUE(rienDit());
}

TEST_F(DroitsFormsoin, SansVitaleSansCodePinNOuvreAucunDialogue) {
  ctx.cartes.codeporteurvalide = false;
  cocher("mdfse(1)", 1);
  EXPECT_EQ(fenetres.ouvertures, 0);
  EXPECT_EQ(v("fsessvitale"), 0);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("N"));
}

TEST_F(DroitsFormsoin, ForcerCmuPrendLeContratChoisiEtCocheLeTiersPayant) {
  fenetres.cmu = {[](DialogueCMU& d) {
    d.choisirOption(2);
    d.Check5 = true;  // "Avec envoi direct à l'organisme"
    EXPECT_TRUE(d.ok());
  }};
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
    EXPECT_EQ(s.Text2, N("       R"));
  }};
  cocher("CMU", 1);
  EXPECT_EQ(fenetres.ouvertures, 2);
  EXPECT_EQ(v("CMU"), 1);
  EXPECT_TRUE(ctx.feuille.facfse.topcmu);
  EXPECT_EQ(controleur->numerocontratCMU, N("       R"));
  EXPECT_EQ(ctx.complementaires.contratcourant.numero, N("       R"));
  EXPECT_TRUE(cards::rights::ForcageAMOPresent(ctx.feuille.facfse, N("N")));
  EXPECT_EQ(v("tpamo"), 1);
  EXPECT_EQ(v("tpcomp"), 1);
  EXPECT_EQ(ctx.feuille.facfse.tpamo, N("O"));
  EXPECT_EQ(index("Combonpj"), 1);  // "AttCMU,BS" on a sheet not secured

  // Unticked: the contract forgotten, the tiers payant unticked, the card's
  // complementary organisation emptied.
  BeneficiaireVitale& ben = ctx.cartes.vitale.beneficiaire(1);
  ben.mutuelle = N("99999997");
  ben.champs[ctx.cartes.positions.posmutuelle] = N("99999997");
  cocher("CMU", 0);
  EXPECT_TRUE(ctx.cartes.vitale.beneficiaire(1).mutuelle.isEmpty());
  EXPECT_TRUE(ctx.cartes.vitale.beneficiaire(1).champs[ctx.cartes.positions.posmutuelle].isEmpty());
  EXPECT_FALSE(ctx.feuille.facfse.topcmu);
  EXPECT_TRUE(controleur->numerocontratCMU.isEmpty());
  EXPECT_TRUE(ctx.complementaires.contratcourant.numero.isEmpty());
  EXPECT_EQ(v("tpamo"), 0);
  EXPECT_EQ(v("tpcomp"), 0);
  EXPECT_TRUE(rienDit());
}

// During an XML import no dialog opens: the imported contract and
// complementary values are taken, or the kind of CMU last chosen.
TEST_F(DroitsFormsoin, ForcerCmuPendantUnImportXmlPrendLeContratImporte) {
  ctx.scrutation.importxmlencours = true;
  controleur->options.complementaireXML = {N("12345678"), N("ab12"), N("ro"), N("mut.fr"), N("x1")};
  cocher("CMU", 1);
  EXPECT_EQ(fenetres.ouvertures, 0);
  EXPECT_EQ(v("CMU"), 1);
  EXPECT_EQ(controleur->numerocontratCMU, N("12345678"));
  EXPECT_EQ(ctx.complementaires.contratcourant.numero, N("12345678"));
  const complemebtairemutuelle& cc = ctx.feuille.facfse.cc;
  EXPECT_EQ(cc.domaine, N("MUT.FR").leftJustified(20));
  EXPECT_EQ(cc.noadherent, N("AB12    "));
  EXPECT_EQ(cc.Routage, N("RO"));
  EXPECT_EQ(cc.identifiantassureAMC, N("X1").leftJustified(15));
  EXPECT_EQ(cc.piecejustif, N("2"));
  EXPECT_EQ(cc.contratEDI, Blancs(19));
  // The CMU flag and the contract type are the import's, not the box's.
  EXPECT_FALSE(ctx.feuille.facfse.topcmu);
  EXPECT_TRUE(cards::rights::ForcageAMOPresent(ctx.feuille.facfse, N("N")));
  EXPECT_EQ(v("tpamo"), 1);
  // "CMU caisse" last chosen in the dialog: its contract.
  cocher("CMU", 0);
  ctx.complementaires.cmu.cmucaisse = true;
  cocher("CMU", 1);
  EXPECT_EQ(controleur->numerocontratCMU, N("99999997"));
  EXPECT_FALSE(ctx.feuille.facfse.topcmu);
  // "Sortants de CMU" last chosen: the contract type stays as the import left it.
  cocher("CMU", 0);
  ctx.complementaires.cmu = {};
  ctx.complementaires.cmu.cmusortant = true;
  ctx.feuille.facfse.cc.typecontrat = N("02");
  cocher("CMU", 1);
  EXPECT_EQ(controleur->numerocontratCMU, N("55555551"));
  EXPECT_EQ(ctx.feuille.facfse.cc.typecontrat, N("02"));
  EXPECT_EQ(fenetres.ouvertures, 0);
  EXPECT_TRUE(rienDit());
}

TEST_F(DroitsFormsoin, ForcerCmuAnnuleDecocheLaCaseEtGardeLaFeuille) {
  controleur->numerocontratCMU = N("ancien");
  ctx.complementaires.contratcourant.numero = N("12345678");
  ctx.feuille.facfse.mutuelleforcee = true;  // that contract was chosen before
  cocher("tpamo", 1);
  cocher("tpcomp", 1);
  fenetres.cmu = {{}};  // the close box
  cocher("CMU", 1);
  EXPECT_EQ(fenetres.ouvertures, 1);
  EXPECT_EQ(v("CMU"), 0);
  EXPECT_TRUE(ctx.complementaires.cmu.cmuannule);
  EXPECT_FALSE(ctx.feuille.facfse.topcmu);
  EXPECT_TRUE(controleur->numerocontratCMU.isEmpty());
  EXPECT_FALSE(cards::rights::ForcageAMOPresent(ctx.feuille.facfse, N("N")));
  // The third-party boxes and the complementary contract as they were.
  EXPECT_EQ(v("tpamo"), 1);
  EXPECT_EQ(v("tpcomp"), 1);
  EXPECT_EQ(ctx.feuille.facfse.tpamo, N("O"));
  EXPECT_EQ(ctx.complementaires.contratcourant.numero, N("12345678"));
  EXPECT_TRUE(rienDit());
}

TEST_F(DroitsFormsoin, ForcerCmuRefuseSansPatientOuContratInconnu) {
  struct Cas {
    int benec;
    const char* retire;
    QString message;
  };
  const Cas cas[] = {
      {0, nullptr, N("CMU : Choisissez déjà un patient ou bien lisez la carte VITALE")},
      {1, "88888888", N("CMU : Le numéro de contrat CMU n'est pas connu : 88888888")},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.message.toStdString());
    ctx.cartes.benec = c.benec;
    if (c.retire) b->executer(N("delete from mutuelles4 where numcontrat = ?"), {N(c.retire)});
    cocher("tpamo", 1);
    const std::size_t avant = boites.questions().size();
    cocher("CMU", 1);
    EXPECT_EQ(fenetres.ouvertures, 0);
    EXPECT_EQ(v("CMU"), 0);
    EXPECT_EQ(v("tpamo"), 1);
    ASSERT_EQ(boites.questions().size(), avant + 1);
    EXPECT_EQ(boites.questions()[avant].texte, c.message);
  }
}

}  // namespace
