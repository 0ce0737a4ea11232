// The care-sheet form's options without a window, on a real SQLite base:
// the new sheet with its settings, the invoice mode and signature, the
// third-party boxes with AME and free care, the accident, maternity and the
// sheet's other options. The form's hooks take the act box as typed, each
// recomputation written down.
#include "../../../cards/tests/droits_test.h"

#include "caresheet/formsoin/accident_travail.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/formsoin_facture.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "cards/rights/droits_amo.h"
#include "cards/rights/forcages.h"
#include "caresheet/edition_saisie.h"
#include "caresheet/formsoin/petits_choix.h"
#include "caresheet/utilitaires_feuille.h"

#include "common/profil.h"
#include "data/motif.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <optional>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data::test;

namespace {

class CrochetsComptes : public CrochetsFormsoinSansAnalyseur {
 public:
  CrochetsComptes(ContexteApplication& ctx, ModeleFormsoin& m, QStringList& notes)
      : CrochetsFormsoinSansAnalyseur(ctx, m), notes_(notes) {}
  void CalculerRemboursements() override { notes_ << N("Calculer"); }
  void ChargeContexteTLA() override { notes_ << N("TLA"); }
  void ProposerMedecinTraitant() override { notes_ << N("ProposerMT"); }
  void MajMedecinTraitant() override { notes_ << N("MajMT"); }

 private:
  QStringList& notes_;
};

class OptionsFormsoin : public ::testing::Test {
 protected:
  OptionsFormsoin() : b(data::Moteur::SQLite) {
    ini = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
    ctx.fichierinilocal = ini;
    ecrireIni("[general]\n");
    ctx.complementaires.numcontratame = N("75500017");
    ctx.complementaires.gestioncmuactive = 1;
    ctx.cartes.lecteurV140 = true;
    ctx.cartes.codeporteurvalide = true;
    cards::EtatCartes& c = ctx.cartes;
    c.positions = cards::PositionsDisposition(0);
    c.vitale.assure.regime = N("01");
    c.vitale.assure.champs = QStringList(12);
    BeneficiaireVitale ben;
    ben.nomusuel = N("DUPONT");
    ben.champs = QStringList(20);
    c.vitale.benef = {ben};
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele, std::make_unique<CrochetsComptes>(ctx, modele, notes));
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    controleur->quitterProgramme = [this] { ++fins; };
    controleur->menuMiseEnForme = [this](bool actif) { meffse = actif; };
    controleur->ChargerParamFeuille();
    controleur->Load();
  }
  void ecrireIni(const std::string& texte) { velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), texte); }
  // A beneficiary chosen by hand; with `carte`, a usable Vitale read too.
  void choisirBeneficiaire(bool carte) {
    ctx.cartes.benec = 1;
    ctx.cartes.vitalelue = carte;
  }
  int v(const char* nom) { return modele.c(N(nom)).valeur; }
  const EtatControle& c(const char* nom) { return modele.c(N(nom)); }
  void cocher(const char* nom, int valeur) { modele.definirValeur(N(nom), valeur); }
  void texte(const char* nom, const QString& t) { modele.definirTexte(N(nom), t); }
  QStringList textes() const {
    QStringList t;
    for (const auto& q : boites.questions()) t << q.texte;
    return t;
  }
  void refuserCMU() { modele.definirValeur(N("CMU"), 0); }
  int calculs() const { return static_cast<int>(notes.count(N("Calculer"))); }
  void taperLigne(int ligne, const char* acte) { ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)].prestasaisie = N(acte); }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  QStringList notes;
  QString ini;
  int fins = 0;
  bool meffse = true;
  std::unique_ptr<ControleurFormsoin> controleur;
};

// ---------------------------------------------------------------- new sheet

TEST_F(OptionsFormsoin, NouvelleFeuilleVideLaFeuilleEtGardeLeBeneficiaire) {
  choisirBeneficiaire(true);
  texte("t(2)", N("DUPONT"));
  texte("t(3)", N("JEAN"));
  cocher("mater", 1);
  cocher("Check1(0)", 1);
  cocher("Check4", 1);
  taperLigne(0, "C");
  ctx.feuille.facfse.accfse = N("O");
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(ctx.cartes.benec, 1);
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  for (const char* nom : {"Check1(0)", "Check1(1)", "mater", "Check4", "CheckSMG", "CMU", "tpamo", "tpcomp"})
    EXPECT_EQ(v(nom), 0) << nom;
  EXPECT_EQ(v("s(6)"), 1);
  EXPECT_EQ(ctx.feuille.facfse.accfse, N("N"));
  EXPECT_TRUE(c("t(2)").texte.isEmpty());  // noupatient 1 by default
  EXPECT_EQ(c("datefds").texte, N("10/03/2025"));
  EXPECT_EQ(c("datact(0)").texte, N("10/03/2025"));
  EXPECT_EQ(v("Option1"), 1);
  EXPECT_TRUE(c("SSCommand1(1)").visible);
  EXPECT_FALSE(c("SSCommand1(0)").visible);
  // The PIN and a read card: "Normal" and "Sécurisée", a secured FSE.
  EXPECT_EQ(v("signature140(1)"), 1);
  EXPECT_EQ(v("mdfse(0)"), 1);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));
  EXPECT_EQ(modele.focus(), N("cp(0)"));
  EXPECT_EQ(controleur->options.niveauPAV, 1);
  EXPECT_EQ(controleur->options.montantPAV, Montant::DepuisCentimes(1800));

  // noupatient 0 keeps the names.
  ecrireIni("[options]\nnoupatient=0\n");
  texte("t(2)", N("DUPONT"));
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(c("t(2)").texte, N("DUPONT"));
}

// Check-box settings out of 0..2 are brought in range and the reset goes to its end.
TEST_F(OptionsFormsoin, NouvelleFeuilleBorneLesReglagesDesCases) {
  ecrireIni("[options]\ntpamo=7\ntpmut=-3\nche11=2\nche12=9\nopagsncf=1\nlieuexec=1\ndeviserecettes=0\n"
            "montantPAV=20,50\nniveauPAV=3\n");
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(v("tpamo"), 2);
  EXPECT_EQ(ctx.feuille.facfse.tpamo, N("O"));
  EXPECT_EQ(v("tpcomp"), 0);
  EXPECT_EQ(v("carnetmed"), 2);
  EXPECT_EQ(v("alsacemosnew"), 2);
  EXPECT_EQ(ctx.cartes.regimealsacemoselle, N("N"));  // greyed is not ticked
  EXPECT_EQ(v("Check5"), 1);
  EXPECT_TRUE(controleur->options.prescriptionSNCF);
  // The steps after them ran.
  EXPECT_EQ(v("Option2"), 1);
  EXPECT_EQ(ctx.feuille.facfse.lieuexecfse, 1);
  EXPECT_TRUE(c("SSCommand1(0)").visible);
  EXPECT_EQ(ctx.feuille.formsoin.devisereglement, 0);
  EXPECT_EQ(c("datact(0)").texte, N("10/03/2025"));
  EXPECT_EQ(controleur->options.niveauPAV, 3);
  EXPECT_EQ(controleur->options.montantPAV, Montant::DepuisCentimes(2050));
}

// Every loaded line emptied and numbered again, sheet after sheet, also once
// the form has more lines than before; the first line and the sheet dated today.
TEST_F(OptionsFormsoin, NouvelleFeuilleVideEtNumeroteChaqueLigne) {
  for (const int nombre : {8, 12}) {
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"),
                                 "[specia01]\nnbligs1=" + std::to_string(nombre) + "\n");
    controleur->ChargerParamFeuille();
    controleur->ConstruireFeuilleSoins();
    ASSERT_EQ(ctx.feuille.formsoin.dernierelignechargee, nombre - 1);
    for (int tour = 0; tour < 2; ++tour) {
      for (int k = 0; k < nombre; ++k) {
        texte(qPrintable(Indice("datact", k)), N("01/02/2024"));
        modele.definirLegende(Indice("bta", k), N("xx"));
      }
      controleur->InitialiserFeuilleSoins(true);
      for (int k = 0; k < nombre; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c(qPrintable(Indice("datact", k))).texte, k == 0 ? N("10/03/2025") : QString());
        EXPECT_TRUE(c(qPrintable(Indice("cp", k))).texte.isEmpty());
        EXPECT_EQ(modele.legende(Indice("bta", k)), QString::number(k + 1).rightJustified(2, u'0'));
      }
      EXPECT_EQ(c("datefds").texte, N("10/03/2025"));
    }
  }
}

// Each text emptied, box unticked or set from its setting, whatever it held
// before the new sheet, and left as it is when it holds that value already.
TEST_F(OptionsFormsoin, NouvelleFeuilleRemetChaqueControleAvantCommeApres) {
  ecrireIni("[options]\nche10=2\nche11=1\n");
  struct Cas {
    const char* nom;
    const char* texte;  // null: a box, `valeur` ticked before
    int valeur;
    int attendu;
  };
  const Cas cas[] = {
      {"SMGMT", "12,00", 0, 0},     {"Text1", "PAYEUR", 0, 0},       {"noadh", "123", 0, 0},
      {"t(4)", "3", 0, 0},          {"t(5)", "12/03/2025", 0, 0},    {"saiprescripteur(0)", "01/03/2025", 0, 0},
      {"prems", nullptr, 1, 0},     {"checkPrevention", nullptr, 1, 0}, {"SSCheck1", nullptr, 1, 0},
      {"actserie", nullptr, 0, 2},  {"actserie", nullptr, 1, 2},     {"carnetmed", nullptr, 0, 1},
      {"s(6)", nullptr, 0, 1},
  };
  for (int tour = 0; tour < 2; ++tour) {
    for (const Cas& k : cas) {
      SCOPED_TRACE(k.nom);
      // The second round finds every control at its value already.
      if (tour == 0 && k.texte) texte(k.nom, N(k.texte));
      if (tour == 0 && !k.texte) cocher(k.nom, k.valeur);
      controleur->InitialiserFeuilleSoins(true);
      if (k.texte) EXPECT_EQ(c(k.nom).texte, QString());
      else EXPECT_EQ(v(k.nom), k.attendu);
    }
  }
}

TEST_F(OptionsFormsoin, NouvelleFeuilleModeEtSignatureDesReglages) {
  struct Cas {
    const char* reglages;
    int modeAvant;
    int mode;       // selected mdfse, -1 none
    int signature;  // selected signature140
  };
  const Cas cas[] = {
      {"modefse140=2\n", 0, 2, 1},
      {"modefse140=3\n", 2, 0, 1},  // TLA disabled: "Sécurisée"
      {"modefse140=4\n", 0, 0, 1},  // never starts without the card
      {"modefse140=9\n", 3, 3, 1},  // kept
      {"modefse140=9\n", 1, 0, 1},  // "Sans Vitale" kept becomes "Sécurisée"
      {"signerfse140=2\n", 0, 0, 0},
      {"signerfse140=4\n", 0, 0, 0},  // kept from the case before
  };
  choisirBeneficiaire(true);
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.reglages);
    ecrireIni(std::string("[options]\n") + k.reglages);
    modele.activer(N("mdfse(4)"), false);
    modele.definirValeur(Indice("mdfse", k.modeAvant), 0);
    modele.definirValeur(Indice("mdfse", k.modeAvant), 1);
    controleur->InitialiserFeuilleSoins();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v(Indice("mdfse", i).toLatin1().constData()), i == k.mode ? 1 : 0) << i;
    EXPECT_EQ(v(Indice("signature140", k.signature).toLatin1().constData()), 1);
  }
}

// The options the current situation's speciality allows, with the PIN
// given: "Sans Vitale" for speciality 37 without a setting, hidden for 01,
// which shows "100% par Médecin SNCF"; the setting decides over the default.
TEST_F(OptionsFormsoin, NouvelleFeuilleOptionsDeLaSpecialite) {
  SSVbloc situation;
  situation.champ = QList<QByteArray>(16);
  ctx.cartes.cps.situcps = {SSVbloc{}, situation};
  ctx.cartes.cps.situec = 1;
  const auto specialite = [&](const char* code) { ctx.cartes.cps.situcps[1].champ[13] = code; };
  modele.montrer(N("Check3"), false);
  specialite("37");
  controleur->InitialiserFeuilleSoins();
  EXPECT_TRUE(c("mdfse(1)").visible);
  EXPECT_FALSE(c("Check3").visible);
  specialite("01");
  controleur->InitialiserFeuilleSoins();
  EXPECT_FALSE(c("mdfse(1)").visible);
  EXPECT_TRUE(c("Check3").visible);
  velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[general]\nautorisersansvitale=1\n");
  controleur->InitialiserFeuilleSoins();
  EXPECT_TRUE(c("mdfse(1)").visible);
}

TEST_F(OptionsFormsoin, ImportXmlAvecSituationSansCarteSauteLeDialogue) {
  choisirBeneficiaire(false);
  ctx.scrutation.importxmlencours = true;
  controleur->options.situationssvitaleXML = N("00100");
  cocher("mdfse(1)", 1);
  EXPECT_EQ(v("fsessvitale"), 1);
  EXPECT_TRUE(c("fsessvitale").visible);
  EXPECT_TRUE(ctx.feuille.facfse.fsesansvitale);
  EXPECT_FALSE(meffse);
}

TEST_F(OptionsFormsoin, NouvelleFeuillePendantImportXmlGardeLeModeSansCarte) {
  ctx.scrutation.importxmlencours = true;
  controleur->options.modefacturexml = 2;
  cocher("mdfse(1)", 1);
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(v("mdfse(1)"), 1);
}

// Without a PIN on a 1.40 reader: the switch to "Désynchronisé"; its Cancel
// ends the program through the main window's closing, the reset goes on.
TEST_F(OptionsFormsoin, NouvelleFeuilleSansCodePinPasseEnDesynchronise) {
  ctx.cartes.codeporteurvalide = false;
  ecrireIni("[general]\nokdesynchro=1\n");
  modele.definirValeur(N("signature140(1)"), 1);
  boites.repondre(Dialogues::Ok);
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(textes(), QStringList{N("ATTENTION! Absence de carte CPS : Vous basculez en mode désynchronisé")});
  EXPECT_EQ(v("signature140(2)"), 1);
  EXPECT_EQ(controleur->options.optioncoordinationps, N("N"));
  EXPECT_EQ(fins, 0);
  // "Sécurisée" is chosen: a secured FSE, signed later, no card read.
  EXPECT_EQ(v("mdfse(0)"), 1);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));

  modele.definirValeur(N("signature140(1)"), 1);
  controleur->options.optioncoordinationps.clear();
  boites.repondre(Dialogues::Annuler);
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(fins, 1);
  EXPECT_TRUE(controleur->options.optioncoordinationps.isEmpty());
  EXPECT_EQ(v("signature140(2)"), 1);
  EXPECT_EQ(c("datact(0)").texte, N("10/03/2025"));

  // Already unsynchronised, or signerfse140 3: no message.
  const std::size_t avant = boites.questions().size();
  controleur->InitialiserFeuilleSoins();
  ecrireIni("[general]\nokdesynchro=1\n[options]\nsignerfse140=3\n");
  modele.definirValeur(N("signature140(1)"), 1);
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(boites.questions().size(), avant);
  EXPECT_EQ(v("signature140(2)"), 1);
}

TEST_F(OptionsFormsoin, NouvelleFeuilleValeursIniDesLignesEtDuPaiement) {
  struct Cas {
    const char* delordo;
    const char* avant;
    const char* attendu;
  };
  const Cas cas[] = {{"0", "O", ""}, {"1", "", "N"}, {"2", "", "O"}, {"3", "X", "X"}};
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.delordo);
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), std::string("[boot]\ndelordo=") + k.delordo + "\n");
    ctx.feuille.saisiefse[1].ordo = N(k.avant);
    controleur->InitialiserFeuilleSoins();
    EXPECT_EQ(ctx.feuille.saisiefse[1].ordo, N(k.attendu));
    EXPECT_TRUE(ctx.feuille.saisiefse[0].ordo.isEmpty());
  }
  controleur->options.montantreporte = Montant::DepuisCentimes(2500);
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(ctx.feuille.montantdejaregle, Montant::DepuisCentimes(-2500));
  EXPECT_TRUE(controleur->options.reportapplique);
  EXPECT_EQ(controleur->options.montantreporte, Montant::DepuisCentimes(2500));
}

// The default act is typed into the first act box; a reload passes
// sansFocus and neither moves the focus nor types.
TEST_F(OptionsFormsoin, NouvelleFeuilleTapeLActeParDefautSaufRechargement) {
  ecrireIni("[general]\nprestadefaut= C \n[options]\nchoixorienteclick=0\n");
  b->executer(N("insert into confrere (nom, prenom) values ('BERNARD', 'JO')"));
  modele.donnerFocus(N("Text1"));
  controleur->InitialiserFeuilleSoins(true);
  EXPECT_EQ(modele.focus(), N("Text1"));
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_TRUE(c("nomoriente").elements.contains(N("BERNARD JO")));
  controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(modele.focus(), N("cp(0)"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
}

// ---------------------------------------------------------------- rights display

TEST_F(OptionsFormsoin, LAffichageDesDroitsMontreLePatientEtLEtatComplementaire) {
  ctx.cartes.identitepatient = {N("MARTIN"),     N("LEA"),        N("MARTIN"),     N("PAUL"), N("1 rue X"),
                                N("01/02/2010"), N("2800175000001"), N("00"),      N("A"),    N("31/12/2025"),
                                N("30/06/2025"), QString(),        QString(),       QString()};
  ctx.complementaires.contratcourant.numero = N("ancien");
  ecrireIni("[general]\nokdesynchro=1\n");
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(c("t(2)").texte, N("MARTIN"));
  EXPECT_EQ(c("prenompat").texte, N("LEA"));
  EXPECT_EQ(c("prenomass").texte, N("PAUL"));
  EXPECT_EQ(c("Labdnaiss").texte, N("01/02/2010"));
  EXPECT_TRUE(ctx.complementaires.contratcourant.numero.isEmpty());  // no beneficiary
  EXPECT_EQ(v("fsevalid"), 0);
  EXPECT_TRUE(c("signature140(2)").actif);
  EXPECT_TRUE(c("signature140(2)").visible);

  // Rights not open: "TMut" wins over "Forcer cmu"; "Forcer cmu" alone takes its contract.
  choisirBeneficiaire(false);
  ctx.cartes.vitale.assure.caisse = N("751");
  ecrireIni("[options]\ndefautpj=2\n");
  // "Forcer cmu" ticked through its dialogs.
  ctx.complementaires.numcontratcmu = N("99999997");
  ctx.complementaires.numcontratcmubis = N("88888888");
  for (const char* contrat : {"99999997", "88888888"})
    b->executer(N("insert into mutuelles4 (numcontrat) values (?)"), {N(contrat)});
  cards::rights::test::FenetresScriptees fenetres;
  fenetres.cmu = {[](cards::rights::DialogueCMU& d) {
    d.choisirOption(2);  // "CMU référencée (88888888)"
    EXPECT_TRUE(d.ok());
  }};
  fenetres.manuel = {[](cards::rights::SaisieComplementaireManuelle&) {}};
  controleur->fenetresDroits = &fenetres;
  modele.definirValeur(N("CMU"), 1);
  ASSERT_EQ(v("CMU"), 1);
  ASSERT_FALSE(controleur->numerocontratCMU.isEmpty());
  modele.definirValeur(N("TopM"), 1);
  // The current contract's type is read again from its row.
  b->executer(N("insert into mutuelles4 (numcontrat, typecontrat) values ('55500001', 12)"));
  ctx.complementaires.contratcourant = {N("55500001"), 0};
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(c("drmutuelle").texte, N("TOP MUTUALISTE"));
  EXPECT_EQ(ctx.complementaires.contratcourant.type, 12);
  EXPECT_EQ(c("Combonpj").index, 2);
  EXPECT_EQ(c("origpj").texte, N("751"));
  EXPECT_EQ(c("datepj").texte, N("31/12/2025"));  // "Concerne l'ALD" unticked: end of rights
  EXPECT_FALSE(c("signature140(2)").actif);
  modele.definirValeur(N("TopM"), 0);
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(c("drmutuelle").texte, N("CMU"));
  EXPECT_EQ(ctx.complementaires.contratcourant.numero, controleur->numerocontratCMU);
  // Neither: not open, unless the complementary is forced.
  refuserCMU();
  ctx.feuille.facfse.mutuelleforcee = true;
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(c("drmutuelle").texte, N("CMU"));
  ctx.feuille.facfse.mutuelleforcee = false;
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(c("drmutuelle").texte, N("DROITS NON OUVERTS"));
  EXPECT_TRUE(ctx.complementaires.contratcourant.numero.isEmpty());
  // A usable read with the PIN ticks "Mode F.S.E".
  ctx.cartes.vitalelue = true;
  ctx.cartes.cps.situec = 1;
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(v("fsevalid"), 1);
}

// ---------------------------------------------------------------- invoice mode

// The box of a patient without card stays open while the card polling reads
// the next patient's card: once it closes, the card's sheet keeps its
// secured mode.
TEST_F(OptionsFormsoin, UneCarteLuePendantLaBoiteGardeLeModeSecurise) {
  choisirBeneficiaire(false);
  boites.pendantChaqueBoite([this](const DialoguesScriptees::Question& q) {
    if (q.texte.startsWith(N("Mode sécurisé impossible"))) choisirBeneficiaire(true);
  });
  cocher("mdfse(0)", 1);
  EXPECT_EQ(textes(), QStringList{N("Mode sécurisé impossible sans lecture de carte VITALE")});
  EXPECT_EQ(v("mdfse(0)"), 1);
  EXPECT_EQ(v("mdfse(3)"), 0);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));
}

TEST_F(OptionsFormsoin, LeModeSecuriseExigeDesDonneesCarteUtilisables) {
  // No beneficiary: no message, no option left.
  cocher("mdfse(3)", 1);
  cocher("mdfse(0)", 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v(Indice("mdfse", i).toLatin1().constData()), 0) << i;
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_FALSE(meffse);
  // A beneficiary chosen by hand with the PIN: the message, "Non sécurisée".
  choisirBeneficiaire(false);
  cocher("mdfse(0)", 1);
  EXPECT_EQ(textes(), QStringList{N("Mode sécurisé impossible sans lecture de carte VITALE")});
  EXPECT_EQ(v("mdfse(3)"), 1);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("N"));
  // Under "Désynchronisé" the choice stands as a secured FSE, no card read.
  cocher("signature140(2)", 1);
  EXPECT_EQ(v("mdfse(0)"), 1);
  EXPECT_FALSE(c("mdfse(3)").actif);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));
  controleur->RevaliderModeSecurise();
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));
  // The card read: its "Mode F.S.E" tick keeps the sheet valid.
  ctx.cartes.vitalelue = true;
  cocher("fsevalid", 1);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("O"));
  // Back to "Normal": the options again, TLA only with the terminal.
  cocher("signature140(1)", 1);
  for (int i : {0, 1, 2, 3}) EXPECT_TRUE(c(Indice("mdfse", i).toLatin1().constData()).actif) << i;
  EXPECT_FALSE(c("mdfse(4)").actif);
  // With the terminal in use for the practitioner.
  ctx.parametres.tlaactif = true;
  cocher("signature140(0)", 1);
  cocher("signature140(1)", 1);
  EXPECT_TRUE(c("mdfse(4)").actif);
}

TEST_F(OptionsFormsoin, DialogueModeDegradeFermeVautRefus) {
  choisirBeneficiaire(false);
  controleur->options.reponsecouverture = 6;  // left by an earlier dialog
  int ouvertures = 0;
  controleur->dialogueDegrade = [&](ChoixModeDegrade&) { ++ouvertures; };  // the close box
  cocher("mdfse(2)", 1);
  EXPECT_EQ(ouvertures, 1);
  EXPECT_EQ(controleur->options.reponsecouverture, 2);
  EXPECT_EQ(v("mdfse(2)"), 1);
  EXPECT_EQ(v("fsevalid"), 0);
  EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("N"));
  // A usable card read: "Carte Vitale", no dialog.
  cocher("mdfse(3)", 1);
  ctx.cartes.vitalelue = true;
  cocher("mdfse(2)", 1);
  EXPECT_EQ(ouvertures, 1);
  EXPECT_EQ(c("Combonpj").index, 3);
}

TEST_F(OptionsFormsoin, ModeTlaEtDemandesComplementaires) {
  choisirBeneficiaire(true);
  cocher("mdfse(4)", 1);
  EXPECT_TRUE(ctx.feuille.facfse.pourletla);
  EXPECT_TRUE(notes.contains(N("TLA")));
  cocher("mdfse(5)", 1);
  EXPECT_FALSE(ctx.feuille.facfse.pourletla);
  // "Dre" without a known contract unticks itself; the two requests exclude each other.
  cocher("DRE", 1);
  EXPECT_EQ(v("DRE"), 0);
  ctx.cartes.benec = 0;
  cocher("dressfse", 1);
  EXPECT_EQ(v("dressfse"), 0);
  b->executer(N("insert into mutuelles4 (numcontrat) values ('12345678')"));
  ctx.cartes.benec = 1;
  ctx.complementaires.contratcourant.numero = N("12345678");
  cocher("DRE", 1);
  EXPECT_EQ(v("DRE"), 1);
  cocher("dressfse", 1);
  EXPECT_EQ(v("DRE"), 0);
  EXPECT_EQ(v("dressfse"), 1);
  notes.clear();
  cocher("actserie", 1);
  EXPECT_EQ(calculs(), 1);
}

// ---------------------------------------------------------------- third-party payment

TEST_F(OptionsFormsoin, AmeRefuseeSousCmuAccepteeAvecSonContrat) {
  choisirBeneficiaire(true);
  ctx.feuille.facfse.topcmu = true;
  cocher("CASAME", 1);
  EXPECT_EQ(v("CASAME"), 0);
  EXPECT_EQ(textes().last(), N("Patient entrant déjà dans le cadre CMU : vous devez choisir soit CMU soit AME !"));
  ctx.feuille.facfse.topcmu = false;
  // No: unticked, nothing else.
  boites.repondre(Dialogues::Non);
  cocher("CASAME", 1);
  EXPECT_EQ(v("CASAME"), 0);
  // Yes, contract unknown.
  ctx.complementaires.numcontratame = N("75500099");
  boites.repondre(Dialogues::Oui);
  cocher("CASAME", 1);
  EXPECT_EQ(v("CASAME"), 0);
  EXPECT_EQ(textes().last(), N("AME : Le numéro de contrat AME n'est pas connu : 75500099"));
  // Yes, contract known: greyed and ticked, both third-party boxes, qualifier N.
  ctx.complementaires.numcontratame = N("75500017");
  b->executer(N("delete from mutuelles4 where numcontrat = '75500017'"));
  b->executer(N("insert into mutuelles4 (numcontrat) values ('75500017')"));
  ctx.feuille.facfse.prest[1].presta = N("C");
  ctx.feuille.facfse.prest[1].qualifdep = N("D");
  boites.repondre(Dialogues::Oui);
  cocher("CASAME", 1);
  EXPECT_EQ(v("CASAME"), 1);
  EXPECT_FALSE(c("CASAME").actif);
  EXPECT_EQ(v("tpamo"), 1);
  EXPECT_EQ(v("tpcomp"), 1);
  EXPECT_EQ(ctx.feuille.facfse.cc.contrat, N("75500017  "));
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 1);
  EXPECT_EQ(ctx.feuille.facfse.prest[1].qualifdep, N("N"));
  EXPECT_EQ(ctx.complementaires.contratcourant.numero, N("75500017"));
  EXPECT_EQ(c("Combonpj").index, 1);
  // The complementary indicators of the frame "Mutuelle/Complémentaire" show the AME contract.
  EXPECT_EQ(c("topcmu").texte, QString());
  EXPECT_EQ(c("idmut").texte, N("75500017  "));
  EXPECT_EQ(c("modegestion").texte, N("1"));
  EXPECT_EQ(c("indictrt").texte, N("01"));
  EXPECT_EQ(c("forcagesamo").texte, QString());
  // The same display from the rights routines, through the form as the program wraps it.
  cards::rights::AjouteForcageAMO(ctx.feuille.facfse, N("N"));
  ctx.feuille.facfse.topcmu = true;
  FormulaireCartesFormsoin cartes(ctx, modele);
  cards::rights::AfficheIndicateursComplementaire(ctx.feuille.facfse, cartes);
  EXPECT_EQ(c("topcmu").texte, N("TOPCMU"));
  EXPECT_EQ(c("forcagesamo").texte, N("N"));
  EXPECT_EQ(c("forcagescomp").texte, QString());
}

TEST_F(OptionsFormsoin, SoinsGratuitsDemandeSaufMinesEtDecocheAccidentEtMaternite) {
  cocher("CheckSMG", 1);  // no beneficiary
  EXPECT_EQ(v("CheckSMG"), 0);
  choisirBeneficiaire(true);
  boites.repondre(Dialogues::Non);
  cocher("CheckSMG", 1);
  EXPECT_EQ(v("CheckSMG"), 0);
  EXPECT_FALSE(c("SMGMT").visible);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].titre, N("Gestion SMG"));
  AssureVitale& a = ctx.cartes.vitale.assure;
  a.regime = N("08");
  a.caisse = N("835");
  a.centre = N("0300");
  cocher("mater", 1);
  cocher("CheckSMG", 1);
  EXPECT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(v("CheckSMG"), 1);
  EXPECT_EQ(v("mater"), 0);
  EXPECT_EQ(v("tpamo"), 1);
  EXPECT_EQ(ctx.feuille.facfse.smgfse, N("O"));
  EXPECT_TRUE(c("SMGMT").visible);
  EXPECT_EQ(modele.focus(), N("SMGMT"));
  texte("SMGMT", N("12,5"));
  modele.donnerFocus(N("Text1"));
  EXPECT_EQ(ctx.feuille.facfse.montantsmg, Montant::DepuisCentimes(1250));
  texte("SMGMT", N("abc"));
  modele.donnerFocus(N("SMGMT"));
  modele.donnerFocus(N("Text1"));
  EXPECT_EQ(ctx.feuille.facfse.montantsmg, Montant());
  EXPECT_TRUE(textes().last().contains(N("« abc » n'est pas un montant")));
  cocher("CheckSMG", 0);
  EXPECT_EQ(ctx.feuille.facfse.smgfse, N("N"));
  EXPECT_FALSE(c("SMGMT").visible);
}

TEST_F(OptionsFormsoin, LeTitreMedicalCocheAmo) {
  cocher("Check7", 1);
  EXPECT_EQ(v("tpamo"), 1);
  EXPECT_EQ(ctx.feuille.facfse.tpamo, N("O"));
  cocher("tpamo", 0);
  EXPECT_EQ(ctx.feuille.facfse.tpamo, N("N"));
  cocher("TopM", 1);
  EXPECT_EQ(textes().last(), N("TOPM impossible en 1.40"));
  EXPECT_EQ(v("TopM"), 1);
}

// ---------------------------------------------------------------- accident

TEST_F(OptionsFormsoin, LesCasesAccidentSExcluentEtGardentLaDate) {
  ctx.cartes.vitale.accidenttravail.clear();
  modele.definirTexte(N("regime"), N("02"));
  cocher("Check1(0)", 1);
  EXPECT_TRUE(c("dateacc").visible);
  EXPECT_EQ(v("s(5)"), 1);
  EXPECT_EQ(ctx.feuille.facfse.accfse, N("O"));
  boites.repondre(Dialogues::Oui);
  cocher("Check1(1)", 1);
  EXPECT_EQ(v("Check1(0)"), 0);
  EXPECT_EQ(c("Check1(1)").legende, N("Accident Travail avec feuillet AT"));
  EXPECT_EQ(textes().last(),
            N("Aucun accident du Travail n'est présent en carte VITALE. Saisissez les informations du feuillet AT"));
  EXPECT_TRUE(c("dateacc").visible);
  EXPECT_TRUE(c("regacc").visible);
  EXPECT_EQ(v("tpamo"), 1);
  cocher("Check1(0)", 1);
  EXPECT_EQ(v("Check1(1)"), 0);
  EXPECT_FALSE(c("regacc").visible);
  EXPECT_TRUE(c("dateacc").visible);
  EXPECT_EQ(c("Check1(1)").legende, N("Accident Travail"));
  // Regime 01 without card data copies the patient's fund into empty boxes.
  modele.definirTexte(N("regime"), N("01"));
  modele.definirTexte(N("caisse"), N("751"));
  modele.definirTexte(N("centre"), N("1234"));
  texte("regacc", QString());
  texte("caisseacc", N("999"));
  boites.repondre(Dialogues::Non);
  cocher("Check1(1)", 1);
  EXPECT_EQ(c("regacc").texte, N("01"));
  EXPECT_EQ(c("caisseacc").texte, N("999"));
  EXPECT_EQ(c("centacc").texte, N("1234"));
  EXPECT_EQ(c("Check1(1)").legende, N("Accident Travail sans feuillet AT"));
}

// The questions of the AME, free-care, work-accident and place-of-execution
// boxes are plain Yes/No boxes with the program's title or their own, no icon.
TEST_F(OptionsFormsoin, LesQuestionsDesCasesSontSansIcone) {
  choisirBeneficiaire(false);
  taperLigne(0, "C");
  const struct {
    const char* boite;
    const char* titre;
    const char* debut;
  } cas[] = {
      {"CASAME", "Gestion AME", "Confirmez-vous que le patient entre dans le cadre de l'aide médicale"},
      {"CheckSMG", "Gestion SMG", "Confirmez-vous que le patient entre dans le cadre des soins médicaux gratuits"},
      {"Check1(1)", "Velorand", "Accident du travail : le patient présente-t-il le feuillet AT ?"},
      {"Option2", "Velorand", "Voulez-vous reporter le choix lieu d'execution"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.boite);
    const std::size_t avant = boites.questions().size();
    boites.repondre(Dialogues::Non);
    cocher(k.boite, 1);
    ASSERT_GT(boites.questions().size(), avant);
    const auto& q = boites.questions()[avant];
    EXPECT_TRUE(q.texte.startsWith(N(k.debut))) << q.texte.toStdString();
    EXPECT_EQ(q.titre, N(k.titre));
    EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
    EXPECT_EQ(q.icone, Dialogues::Icone::Aucune);
    EXPECT_EQ(q.boutonParDefaut, 0) << "Yes, the first button";
  }
}

// The card's work accidents: the choice fills the boxes; Annuler or the
// close box unticks the work accident, and AMO is ticked all the same.
TEST_F(OptionsFormsoin, LeChoixAccidentDuTravailRemplitOuRestaure) {
  QStringList at(9);
  at[0] = N("011234567");
  at[3] = N("017510000");
  at[4] = N("01");
  at[5] = N("050312345");  // 12/03/2005, number 05031234 key 5
  ctx.cartes.vitale.accidenttravail = at;
  int reponse = 0;
  QStringList vus;
  controleur->choixAccidentTravail = [&](const QStringList& a) {
    vus = a;
    return reponse;
  };
  for (int avant : {0, 1}) {
    SCOPED_TRACE(avant);
    cocher("tpamo", avant);
    boites.repondre(Dialogues::Oui);
    cocher("Check1(1)", 1);
    EXPECT_EQ(vus, at);
    EXPECT_EQ(v("Check1(1)"), 0);
    EXPECT_EQ(v("tpamo"), 1);
    EXPECT_EQ(ctx.feuille.facfse.tpamo, N("O"));
    EXPECT_FALSE(c("regacc").visible);
  }
  reponse = 1;
  cocher("tpamo", 0);
  boites.repondre(Dialogues::Oui);
  cocher("Check1(1)", 1);
  EXPECT_EQ(v("Check1(1)"), 1);
  EXPECT_EQ(c("regacc").texte, N("01"));
  EXPECT_EQ(c("caisseacc").texte, N("751"));
  EXPECT_EQ(c("centacc").texte, N("0000"));
  EXPECT_EQ(c("noacc").texte, N("05031234"));
  EXPECT_EQ(c("cleacc").texte, N("5"));
  EXPECT_EQ(c("dateacc").texte, N("12/03/2005"));
  EXPECT_EQ(ctx.feuille.facfse.dateaccmat, N("12/03/2005"));
  EXPECT_EQ(v("tpamo"), 1);
  EXPECT_FALSE(controleur->options.remplissageAT);
  // Another accident: the default organism, no number.
  cocher("Check1(1)", 0);
  reponse = 4;
  boites.repondre(Dialogues::Oui);
  cocher("Check1(1)", 1);
  EXPECT_EQ(c("regacc").texte, N("01"));
  EXPECT_EQ(c("caisseacc").texte, N("123"));
  EXPECT_EQ(c("centacc").texte, N("4567"));
  EXPECT_TRUE(c("noacc").texte.isEmpty());
  EXPECT_TRUE(c("dateacc").texte.isEmpty());
  // The second accident, of regime 02: its identifier read as a date only.
  cocher("Check1(1)", 0);
  at[6] = N("027510001");
  at[7] = N("02");
  at[8] = N("20240115");
  ctx.cartes.vitale.accidenttravail = at;
  reponse = 2;
  boites.repondre(Dialogues::Oui);
  cocher("Check1(1)", 1);
  EXPECT_EQ(c("regacc").texte, N("02"));
  EXPECT_EQ(c("caisseacc").texte, N("751"));
  EXPECT_EQ(c("centacc").texte, N("0001"));
  EXPECT_TRUE(c("noacc").texte.isEmpty());
  EXPECT_TRUE(c("cleacc").texte.isEmpty());
  EXPECT_EQ(c("dateacc").texte, N("15/01/2024"));
  // Another accident with a default organism of zeros: the organism boxes emptied.
  cocher("Check1(1)", 0);
  at[0] = N("000000000");
  ctx.cartes.vitale.accidenttravail = at;
  reponse = 4;
  boites.repondre(Dialogues::Oui);
  cocher("Check1(1)", 1);
  EXPECT_TRUE(c("regacc").texte.isEmpty());
  EXPECT_TRUE(c("caisseacc").texte.isEmpty());
  EXPECT_TRUE(c("centacc").texte.isEmpty());
}

TEST(AccidentsCarte, LibellesDesAccidentsDeLaCarte) {
  QStringList at(9);
  at[0] = N("011234567");
  at[3] = N("017510000");
  at[4] = N("01");
  at[5] = N("50312345");  // 9 digits once formatted: 05/03/12 read yymmdd
  at[6] = N("027510001");
  at[7] = N("02");
  at[8] = N("20240115");
  const QDate aujourdhui(2025, 3, 10);
  EXPECT_EQ(LibelleAccident(at, 1, aujourdhui), N("017510000 01 n° 050312345 du 12/03/2005"));
  EXPECT_EQ(LibelleAccident(at, 2, aujourdhui), N("027510001 02 du 15/01/2024"));
  EXPECT_EQ(FluxAccident(at, 0), N("Flux envoyé par défaut à 011234567"));
  EXPECT_EQ(FluxAccident(at, 2), N("Flux envoyé à 02 751 0001"));
  EXPECT_EQ(LectureNumero(N("990101123"), aujourdhui).date, N("01/01/1999"));
  at[7].clear();
  EXPECT_TRUE(LibelleAccident(at, 2, aujourdhui).isEmpty());
}

TEST_F(OptionsFormsoin, ControlesDeDateEtNumeroDAccident) {
  struct Cas {
    const char* tape;
    const char* montre;
    bool valide;
  };
  const Cas cas[] = {{"12032005", "12/03/2005", true},
                     {"120305", "12/03/2005", true},
                     {"120319", "120319", false},
                     {"31022005", "31022005", false}};
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.tape);
    texte("dateacc", N(k.tape));
    EXPECT_EQ(c("dateacc").texte, N(k.montre));
    EXPECT_EQ(c("dateacc").rouge, !k.valide);
    EXPECT_EQ(ctx.feuille.facfse.dateaccmat, k.valide ? N(k.montre) : QString());
    EXPECT_EQ(c("r(9)").texte, k.valide ? N(k.montre) : QString());
  }
  texte("noacc", N("12345678"));
  texte("cleacc", N("0"));
  const bool bonne = ControleNumero9(N("123456780")) == 0;
  EXPECT_EQ(c("cleacc").rouge, !bonne);
  texte("noacc", N("1234"));
  EXPECT_TRUE(c("cleacc").rouge);
  EXPECT_EQ(ctx.feuille.facfse.noacc, N("1234"));
}

// ---------------------------------------------------------------- maternity and options

TEST_F(OptionsFormsoin, LaMaterniteRemplaceLaDateDAccident) {
  texte("dateacc", N("12/03/2005"));
  cocher("Check1(0)", 1);
  EXPECT_EQ(ctx.feuille.facfse.dateaccmat, N("12/03/2005"));
  cocher("mater", 1);
  EXPECT_EQ(v("Check1(0)"), 0);
  EXPECT_TRUE(c("datmat").visible);
  EXPECT_EQ(ctx.feuille.facfse.matfse, N("O"));
  EXPECT_TRUE(ctx.feuille.facfse.dateaccmat.isEmpty());
  texte("datmat", N("010106"));
  EXPECT_EQ(c("datmat").texte, N("01/01/2006"));
  EXPECT_EQ(ctx.feuille.facfse.dateaccmat, N("01/01/2006"));
  texte("datmat", N("31/02/2006"));
  EXPECT_TRUE(c("datmat").rouge);
  EXPECT_TRUE(ctx.feuille.facfse.dateaccmat.isEmpty());
}

TEST_F(OptionsFormsoin, NouveauNePreventionEtActeExonerantSExcluent) {
  cocher("checkPrevention", 1);
  cocher("checkActeExonerant", 1);
  EXPECT_EQ(v("checkPrevention"), 0);
  cocher("Check4", 1);
  EXPECT_EQ(v("checkActeExonerant"), 0);
  EXPECT_TRUE(ctx.feuille.facfse.actenouveaune);
  // Unticked: the newborn justification 3 leaves the acts of the lines in use.
  taperLigne(0, "C");
  ctx.feuille.saisiefse[0].prestfac[0] = 1;
  ctx.feuille.facfse.prest[1].codjustif = 3;
  ctx.feuille.facfse.prest[2].codjustif = 3;  // no line holds it
  cocher("Check4", 0);
  EXPECT_EQ(ctx.feuille.facfse.prest[1].codjustif, 0);
  EXPECT_EQ(ctx.feuille.facfse.prest[2].codjustif, 3);
  EXPECT_FALSE(ctx.feuille.facfse.actenouveaune);
}

// "Concerne l'ALD" and the SNCF prescription reach the acts already typed.
// "Concerne l'ALD" is a plain flag of the sheet: the lines already typed keep
// their own answer, nothing is asked or priced again. "Prescription par
// Médecin SNCF" reaches the rates of the typed lines.
TEST_F(OptionsFormsoin, AldEtSncfAtteignentLesLignesTapees) {
  taperLigne(0, "C");
  taperLigne(1, "V");
  ctx.feuille.saisiefse[0].ald = N("N");
  ctx.feuille.saisiefse[1].ald = N("N");
  notes.clear();
  const int avant = calculs();
  cocher("Check2", 1);
  EXPECT_TRUE(boites.questions().empty()) << textes().join(u'|').toStdString();
  EXPECT_EQ(ctx.feuille.saisiefse[0].ald, N("N"));
  EXPECT_EQ(ctx.feuille.saisiefse[1].ald, N("N"));
  EXPECT_EQ(ctx.feuille.facfse.aldfse, N("O"));
  EXPECT_EQ(calculs(), avant);
  cocher("Check2", 0);
  EXPECT_EQ(ctx.feuille.facfse.aldfse, N("N"));
  EXPECT_EQ(calculs(), avant);
  cocher("Check5", 1);
  EXPECT_TRUE(controleur->options.prescriptionSNCF);
  EXPECT_EQ(calculs(), avant + 1);
}

TEST_F(OptionsFormsoin, LeLieuDExecutionProposeLeReport) {
  cocher("Option2", 1);  // no line in use: nothing asked
  cocher("Option1", 1);
  EXPECT_TRUE(boites.questions().empty());
  taperLigne(0, "C");
  taperLigne(1, "C");
  ctx.feuille.saisiefse[1].lieuexec = 1;
  boites.repondre(Dialogues::Oui);
  cocher("Option2", 1);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(ctx.feuille.saisiefse[0].lieuexec, 1);
  EXPECT_EQ(ctx.feuille.facfse.lieuexecfse, 1);
  for (const auto& [origine, rouge] : {std::pair{"123", false}, {"1234", true}, {"12a", true}, {"", false}}) {
    texte("origpj", N(origine));
    EXPECT_EQ(c("origpj").rouge, rouge) << origine;
  }
}

TEST_F(OptionsFormsoin, RemplacementsDuRemplacantAvecLesNomsRemplaces) {
  b->executer(N("insert into praticien (noidentfac, nomps, prenomps) values ('12345678', 'DURAND', 'ANNE')"));
  QSqlQuery q = b->executer(N("select idps from praticien where noidentfac = '12345678'"));
  ASSERT_TRUE(q.next());
  const QVariant id = q.value(0);
  b->executer(N("insert into remplacant (identremplace, situationremplace, identremplacant, situationremplacant, idps) "
                "values ('123456789', 1, '99999999', 2, ?), ('876543210', 3, '99999999', 2, ?), "
                "('111111111', 1, '99999999', 1, ?)"),
              {id, id, id});
  const QList<cards::Remplacement> l = cards::ChargerRemplacements(*ctx.bases, {N("00000000"), N("99999999")}, 2);
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].identremplace, N("123456789"));
  EXPECT_EQ(l[0].nom, N("DURAND"));
  EXPECT_EQ(l[0].prenom, N("ANNE"));
  EXPECT_EQ(l[1].situationremplace, 3);
  EXPECT_TRUE(l[1].nom.isEmpty());  // no such practitioner: the choice stays possible
  EXPECT_FALSE(ModeReglementChoisi({10, 1}, 0));
  EXPECT_TRUE(ModeReglementChoisi({10, 1}, 1));
  EXPECT_FALSE(ModeReglementChoisi({10, 1}, -1));
}

// ---------------------------------------------------------------- care pathway

TEST_F(OptionsFormsoin, ZonesMedecinTraitantEtListeDesConfreres) {
  for (const char* ligne : {"('MARTIN', 'ANNE')", "('MARTINEZ', NULL)", "('D''ARC', 'JEANNE')", "('DUPONT', 'LUC')",
                            "('DIARRA', 'ALI')"})
    b->executer(N("insert into confrere (nom, prenom) values ") + N(ligne));
  cocher("Checkdeclmt", 1);
  cocher("Checkjemt", 1);
  EXPECT_EQ(v("Checkdeclmt"), 0);
  EXPECT_FALSE(c("nomoriente").actif);
  texte("nomoriente", N("X"));
  cocher("Checkpasmt", 1);
  EXPECT_EQ(v("Checkjemt"), 0);
  EXPECT_TRUE(c("nomoriente").texte.isEmpty());
  EXPECT_FALSE(c("prenomoriente").actif);
  cocher("Checkpasmt", 0);
  // Both names typed tick "autre M.T."; both erased untick it.
  texte("nomoriente", N("MARTIN"));
  EXPECT_EQ(v("Checkdeclmt"), 0);
  texte("prenomoriente", N("ANNE"));
  EXPECT_EQ(v("Checkdeclmt"), 1);
  texte("nomoriente", QString());
  texte("prenomoriente", QString());
  EXPECT_EQ(v("Checkdeclmt"), 0);
  // The list by the typed start, in name order; a quote, as any sign, stands
  // for one character of any kind, "*" for any run.
  controleur->chargelisteoriente(N("MART"));
  EXPECT_EQ(c("nomoriente").elements, (QStringList{N("MARTIN ANNE"), N("MARTINEZ ")}));
  EXPECT_TRUE(c("nomoriente").texte.isEmpty());
  controleur->chargelisteoriente(N("M*EZ"));
  EXPECT_EQ(c("nomoriente").elements, QStringList{N("MARTINEZ ")});
  controleur->chargelisteoriente(N("D'A"));
  QStringList trouves = c("nomoriente").elements;
  trouves.sort();
  ASSERT_EQ(trouves, (QStringList{N("D'ARC JEANNE"), N("DIARRA ALI")}));
  modele.definirIndex(N("nomoriente"), c("nomoriente").elements.indexOf(N("D'ARC JEANNE")));
  controleur->choixnomoriente();
  EXPECT_EQ(c("nomoriente").texte, N("D'ARC"));
  EXPECT_EQ(c("prenomoriente").texte, N("JEANNE"));
  EXPECT_EQ(v("Checkdeclmt"), 1);
  controleur->chargelisteoriente(QString());
  EXPECT_EQ(c("nomoriente").elements.size(), 5);
}

// The pathway situation chosen before any beneficiary changes nothing; once
// one is chosen it recomputes. Unticking "autre M.T." leaves the names open
// only for the armed forces' doctor.
TEST_F(OptionsFormsoin, SituationDuParcoursEtNomsSelonLaSituation) {
  const QString armees = N("Orienté par médecin des armées - M");
  // The list as the pathway rules would have offered it, an entry chosen.
  const auto choisir = [&](int index) {
    modele.viderListe(N("listmt"));
    modele.ajouterElement(N("listmt"), N("Hors parcours - S"));
    modele.ajouterElement(N("listmt"), armees);
    modele.definirIndex(N("listmt"), index);
  };
  ctx.cartes.benec = 0;
  for (const int index : {1, 0}) {
    SCOPED_TRACE(index);
    cocher("Checkdeclmt", 1);
    notes.clear();
    choisir(index);
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u' ').toStdString();
    ASSERT_EQ(c("listmt").texte, index == 1 ? armees : N("Hors parcours - S"));
    EXPECT_TRUE(c("nomoriente").actif);
    cocher("Checkdeclmt", 0);
    EXPECT_EQ(c("nomoriente").actif, index == 1);
    EXPECT_EQ(c("prenomoriente").actif, index == 1);
  }

  choisirBeneficiaire(true);
  notes.clear();
  choisir(1);
  EXPECT_TRUE(notes.contains(N("Calculer"))) << notes.join(u' ').toStdString();
}

// Delete in the colleague's name box: the colleague found by the typed names
// (other characters than letters and digits match any one), deleted after
// asking with his links to the patients; the key consumed otherwise.
TEST_F(OptionsFormsoin, LaToucheSupprOteLeConfrereNommeApresDemande) {
  for (const char* ligne : {"(1, 'D''ARC', 'JEANNE')", "(2, 'MARTIN', NULL)", "(3, 'MARTIN', 'ANNE')",
                            "(4, 'LONGUENOMDEFAMILLEX', 'MARIE-CHRISTINE-A')"})
    b->executer(N("insert into confrere (identconfrere, nom, prenom) values ") + N(ligne));
  for (int k : {1, 1, 3}) b->executer(N("insert into medtraitant (identgene, identconfrere) values (9, ?)"), {k});
  auto compter = [&](const char* table, int ident) {
    QSqlQuery q = b->executer(N("select count(*) from %1 where identconfrere = ?").arg(N(table)), {ident});
    return q.next() ? q.value(0).toInt() : -1;
  };
  struct Cas {
    const char *nom, *prenom;
    Dialogues::Reponse reponse;
    int supprime;  // the colleague deleted, 0 none
    const char* message;
  };
  const Cas cas[] = {
      {"DUPONT", "", Dialogues::Oui, 0, "Confrère non trouvé !!"},
      {"martin", "", Dialogues::Non, 0, "Confirmez-vous la suppression du confrère MARTIN \r\n"},  // No: kept
      {"d'arc", "jeanne", Dialogues::Oui, 1, "Confirmez-vous la suppression du confrère D'ARC JEANNE\r\n"},
      {"MARTIN", "", Dialogues::Oui, 2, "Confirmez-vous la suppression du confrère MARTIN \r\n"},  // first name empty only
      // Full-length boxes are searched as prefixes.
      {"LONGUENOMDEFAMI", "MARIE-CHRISTINE", Dialogues::Oui, 4, "Confirmez-vous la suppression du confrère LONGUENOM"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    texte("nomoriente", N(k.nom));
    texte("prenomoriente", N(k.prenom));
    modele.ajouterElement(N("nomoriente"), N("X"), 99);
    const std::size_t avant = boites.questions().size();
    boites.repondre(k.reponse);
    const bool suite = controleur->nomoriente_KeyDown(touches::Suppr);
    ASSERT_EQ(boites.questions().size(), avant + 1);
    EXPECT_TRUE(textes().last().startsWith(N(k.message))) << textes().last().toStdString();
    EXPECT_EQ(suite, k.supprime != 0);
    if (k.supprime) {
      EXPECT_EQ(compter("confrere", k.supprime), 0);
      EXPECT_EQ(compter("medtraitant", k.supprime), 0);
      EXPECT_TRUE(c("nomoriente").texte.isEmpty());
      EXPECT_TRUE(c("prenomoriente").texte.isEmpty());
      EXPECT_TRUE(c("nomoriente").elements.isEmpty());
    } else {
      EXPECT_EQ(c("nomoriente").texte, N(k.nom));
    }
  }
  EXPECT_EQ(compter("confrere", 3), 1);
  EXPECT_EQ(compter("medtraitant", 3), 1);
  // An empty box, and keys other than Delete and Enter: their normal effect.
  texte("nomoriente", QString());
  EXPECT_TRUE(controleur->nomoriente_KeyDown(touches::Suppr));
  EXPECT_TRUE(controleur->nomoriente_KeyDown(touches::Bas));
  // Enter shows the colleague picked in the list.
  controleur->chargelisteoriente(N("MART"));
  modele.definirIndex(N("nomoriente"), 0);
  EXPECT_FALSE(controleur->nomoriente_KeyDown(touches::Entree));
  EXPECT_EQ(c("prenomoriente").texte, N("ANNE"));
}

TEST_F(OptionsFormsoin, DoubleClicSurLePrenomEnregistreLeMedecinTraitant) {
  controleur->prenomoriente_DoubleClick();
  EXPECT_FALSE(notes.contains(N("ProposerMT")) || notes.contains(N("MajMT")));
  cocher("Checkjemt", 1);
  controleur->prenomoriente_DoubleClick();
  EXPECT_EQ(notes.count(N("ProposerMT")), 1);
  cocher("Checkdeclmt", 1);
  controleur->prenomoriente_DoubleClick();
  EXPECT_EQ(notes.count(N("MajMT")), 1);
  EXPECT_EQ(notes.count(N("ProposerMT")), 1);
}

TEST(MotifRecherche, LesAutresCaracteresValentNImporteLequel) {
  EXPECT_EQ(data::MotifRechercheTexte(N("D'Arc é-è*?")), N("D?Arc?é?è*?"));
  EXPECT_EQ(MotifLike(N("A*B?C%D_E")), N("A%B_C\\%D\\_E"));
}

// The CCAM reference that cannot be read: said once, the CCAM functions off
// until the practitioner's options are read again.
TEST_F(OptionsFormsoin, UnReferentielCcamIllisibleCoupeLaCcamUneFois) {
  const QString sesam = ctx.espace.profil(ctx.parametres.fichiersesamini);
  ASSERT_TRUE(EcrireTexte(sesam, "SRT", "RepertoireTable", N("/opt/sesam/srt")));
  int appels = 0;
  int code = 0;
  controleur->lireVersionSRT = [&] {
    ++appels;
    return code;
  };
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(appels, 1);
  EXPECT_TRUE(ctx.cartes.praticien.gestionCCAM);
  EXPECT_TRUE(boites.questions().empty());
  code = -12;
  controleur->AfficherDroitsPatient();
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(appels, 2);
  EXPECT_FALSE(ctx.cartes.praticien.gestionCCAM);
  ASSERT_EQ(boites.questions().size(), 1u);
  const auto& q = boites.questions()[0];
  EXPECT_EQ(q.titre, N("Orvo - Gestion de la CCAM"));
  EXPECT_EQ(q.icone, Dialogues::Icone::Critique);
  EXPECT_TRUE(q.texte.startsWith(N("Suite à une erreur SESAM Vitale -12, il est impossible d'accéder au référentiel CCAM.\r\n\r\n")));
  EXPECT_TRUE(q.texte.contains(N("Vérifiez les fichiers présents dans le dossier /opt/sesam/srt.\r\n")));
  EXPECT_TRUE(q.texte.endsWith(N("Velorand va désactiver provisoirement ses fonctions d'accès à la CCAM...")));
}

}  // namespace

// The reading finds its controls once for a model and keeps them while they
// stay where they are: a control removed and loaded again, another model read
// between, a model moved or made again at the same place, each reading gives
// what the model it reads holds now.
TEST(LectureFormsoin, ChaqueLectureVoitLesControlesDuModeleLu) {
  const QString acte = N("datact(0)"), adherent = QString::fromLatin1(formsoin::kNumeroAdherent);
  std::optional<ModeleFormsoin> a(std::in_place);
  a->definirTexte(acte, N("01/02/2026"));
  EXPECT_EQ(LireFormsoin(*a).dateActePremiereLigne, N("01/02/2026"));
  a->dechargerElement(acte);
  EXPECT_EQ(LireFormsoin(*a).dateActePremiereLigne, QString());
  a->chargerElement({acte, GenreControle::Texte});
  EXPECT_EQ(LireFormsoin(*a).dateActePremiereLigne, QString());
  a->definirTexte(acte, N("03/04/2026"));
  a->definirTexte(adherent, N("A1"));
  EXPECT_EQ(LireFormsoin(*a).dateActePremiereLigne, N("03/04/2026"));

  ModeleFormsoin b;
  b.definirTexte(adherent, N("B2"));
  EXPECT_EQ(LireFormsoin(b).numeroAdherent, N("B2"));
  EXPECT_EQ(LireFormsoin(*a).numeroAdherent, N("A1"));
  EXPECT_EQ(LireFormsoin(b).dateActePremiereLigne, QString());

  ModeleFormsoin c(std::move(*a));
  EXPECT_EQ(LireFormsoin(c).numeroAdherent, N("A1"));
  EXPECT_EQ(LireFormsoin(*a).numeroAdherent, QString());
  EXPECT_EQ(LireFormsoin(c).dateActePremiereLigne, N("03/04/2026"));

  a.reset();
  a.emplace();
  a->definirTexte(adherent, N("C3"));
  const LectureFormsoin l = LireFormsoin(*a);
  EXPECT_EQ(l.numeroAdherent, N("C3"));
  EXPECT_EQ(l.dateActePremiereLigne, QString());
  EXPECT_EQ(LireFormsoin(c).numeroAdherent, N("A1"));
}
