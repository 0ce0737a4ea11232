// The care-sheet form without a window: its load (controls, settings read),
// its focus and resize handlers, the side switches, the patient's names, and
// the act grid's arrow keys, scrolling past the rows shown.
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// The hooks without the act parser, with every call to the other parts written down.
class CrochetsNotes : public CrochetsFormsoinSansAnalyseur {
 public:
  // Keeps references to the caller's list and identity, which must outlive the hooks. The fixture
  // declares both before the controller, so they are destroyed after it.
  CrochetsNotes(ContexteApplication& ctx, ModeleFormsoin& m, QStringList& notes, IdentitePatient& id)
      : CrochetsFormsoinSansAnalyseur(ctx, m), notes_(notes), id_(id) {}
  // Noted and then passed on to the base class, unlike the overrides below, which only write the
  // call down: nothing is bound or priced in these tests.
  bool AnalyserSaisiePresta(int rangee, int ligne) override {
    notes_ << QStringLiteral("Analyser %1 %2").arg(rangee).arg(ligne);
    return CrochetsFormsoinSansAnalyseur::AnalyserSaisiePresta(rangee, ligne);
  }
  void AffecterLignePrestations(int ligne) override { notes_ << QStringLiteral("Affecter %1").arg(ligne); }
  void CalculerRemboursements() override { notes_ << N("CalculerRemboursements"); }
  void AfficherMontantsRembourses() override { notes_ << N("AfficherMontantsRembourses"); }
  void SaisiePrestaToucheSpeciale(int rangee, int ligne, int touche, int) override {
    notes_ << QStringLiteral("Speciale %1 %2 %3").arg(rangee).arg(ligne).arg(touche);
  }
  // Returns the fixture's identity as it stands at the call, so a test changes the patient by
  // writing to `identite`.
  IdentitePatient identitePatient() override { return id_; }

 private:
  QStringList& notes_;
  IdentitePatient& id_;
};

// Builds the controller on a temporary workspace whose INI files each test may rewrite. creer
// stops before Load, for tests that change settings or services first; charger goes on to a loaded
// and laid-out form.
class Formsoin : public ::testing::Test {
 protected:
  Formsoin() {
    ctx.fichierinilocal = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    ctx.complementaires.gestioncmuactive = 1;  // as the start-up reads it by default
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), "[general]\n");
    // nbligs1=8 gives act rows 0 to 7, the bounds that the tests below rely on.
    velorand::testing::writeFile(ws.path("etc/velorand.ini"),
                                 "[specia01]\nnbligs1=8\npan5=1\ngau5=0\ntop5=450\nlar5=680\nhau5=520\n"
                                 "pan51=1\nlar51=250\npan52=1\ngau52=250\nlar52=450\n");
  }
  ControleurFormsoin& creer() {
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele,
                                                      std::make_unique<CrochetsNotes>(ctx, modele, notes, identite));
    // A fixed day, which the expected dates "25/12/2024" depend on.
    controleur->aujourdhui = [] { return QDate(2024, 12, 25); };
    controleur->ChargerParamFeuille();
    return *controleur;
  }
  ControleurFormsoin& charger() {
    creer().Load();
    controleur->Resize(QSize(12370, 10375));
    // Drops whatever loading and layout noted, so that a test finds only the calls it caused.
    notes.clear();
    return *controleur;
  }
  const EtatControle& c(const char* nom) { return modele.c(N(nom)); }
  const EtatControle& c(const QString& nom) { return modele.c(nom); }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  QStringList notes;
  IdentitePatient identite;
  std::unique_ptr<ControleurFormsoin> controleur;
};

// State of the form after Load alone, with nearly empty INI files: the expected values are
// therefore the defaults, except for the layout settings of specia01.
TEST_F(Formsoin, LeChargementRegleLesControles) {
  ControleurFormsoin& f = creer();
  // What a series built before left: the load asks the invoice to empty it.
  int vidages = 0;
  ctx.services.feuille.viderGroupesFSE = [&](ContexteApplication& c) {
    // Compares addresses: the service must receive this very context and not a copy.
    EXPECT_EQ(&c, &ctx);
    ++vidages;
  };
  f.Load();
  EXPECT_EQ(vidages, 1);
  const EtatFormsoin& e = ctx.feuille.formsoin;
  EXPECT_TRUE(e.formsoincharge);
  EXPECT_FALSE(e.miseenpageencours);
  // Eight lines are numbered from 0, so row 7 exists and row 8 does not.
  EXPECT_EQ(e.dernierelignechargee, 7);
  EXPECT_TRUE(modele.existe(N("sigpres(7)")));
  EXPECT_FALSE(modele.existe(N("cp(8)")));
  EXPECT_EQ(c("datefds").texte, QStringLiteral("25/12/2024"));
  EXPECT_FALSE(c("datefds").actif);
  EXPECT_EQ(c("optfds").index, 0);
  EXPECT_EQ(c("optfds:1").legende, QStringLiteral("Facture"));
  EXPECT_EQ(c("optfds:2").legende, QStringLiteral("Prat."));
  EXPECT_EQ(c("Frame10").legende, QStringLiteral("Date facture"));
  for (const char* nom : {"TopM", "Label21", "btrecto", "btverso", "Frame15", "frame11", "mdfse(4)"})
    EXPECT_FALSE(c(nom).visible) << nom;
  for (const char* nom : {"Check7", "CASAME", "CMU", "DRE", "dressfse", "CheckSMG", "checkPrevention", "checkActeExonerant"})
    EXPECT_TRUE(c(nom).visible) << nom;
  EXPECT_FALSE(c("noadh").actif);
  EXPECT_EQ(c("Combonpj").elements.last(), QStringLiteral("Carte Vitale"));
  EXPECT_EQ(c("Combonpj").donnees.last().toInt(), 4);
  EXPECT_EQ(c("Comboreglement").index, 0);
  EXPECT_FALSE(c("Timercurseur").actif);
  // Frame17 where Frame15 was, Frame18 where frame11 was.
  const Disposition& d = f.disposition();
  // Compared with the frames they replace rather than with fixed numbers, so the check holds
  // whatever proportions the layout uses.
  EXPECT_EQ(d.at(N("Frame17")).r.topLeft(), d.at(N("Frame15")).r.topLeft());
  EXPECT_EQ(d.at(N("Frame17")).hauteur(), d.at(N("Frame15")).hauteur());
  EXPECT_EQ(d.at(N("Frame18")).r.topLeft(), d.at(N("frame11")).r.topLeft());
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(c(Indice("bta", i)).bulle,
              QStringLiteral("Cliquez sur ce bouton pour recopier les prestations à une autre date"));
  // The new sheet ran: the paper form's "NON" of the accident question.
  EXPECT_EQ(c("s(6)").valeur, 1);
  // The first size, not yet laid out.
  EXPECT_EQ(f.tailleForme(), QSize(10000, 10000));
}

// A line count of 0 is raised to 1: row 0 alone remains, no further row is loaded, and its button
// still gets its tip.
TEST_F(Formsoin, UneLigneNeChargeAucunElement) {
  velorand::testing::writeFile(ws.path("etc/velorand.ini"), "[specia01]\nnbligs1=0\n");
  creer().Load();
  EXPECT_EQ(ctx.feuille.formsoin.dernierelignechargee, 0);
  EXPECT_FALSE(modele.existe(N("bta(1)")));
  EXPECT_FALSE(c("bta(0)").bulle.isEmpty());
}

TEST_F(Formsoin, DateDeFeuilleTapeeSeulementSiLeFichierDuDossierWindowsLePermet) {
  // The main INI of the command line is another file: its key does not count.
  ctx.fichierinilocal = QString::fromStdString(ws.path("etc/poste2.ini"));
  EcrireTexte(ctx.fichierinilocal, "general", "autoriserdatedifferente", N("1"));
  creer().Load();
  EXPECT_FALSE(c("datefds").actif);

  // A fresh model and controller, so the result comes from this Load and not from the one above.
  // The context still names poste2.ini as main INI, yet the key is now found in vlsoin.ini.
  ModeleFormsoin autre;
  EcrireTexte(QString::fromStdString(ws.path("etc/vlsoin.ini")), "general", "autoriserdatedifferente", N("1"));
  ControleurFormsoin f(ctx, autre);
  f.Load();
  EXPECT_TRUE(autre.c(N("datefds")).actif);
}

// Each row pairs an action code with the tip of the line buttons, and a default payment mode with
// the index selected. Code 5 leaves no tip; modes 4 and -1 leave nothing selected.
TEST_F(Formsoin, ReglagesDesBoutonsDeLigneModeDePaiementEtCurseur) {
  const struct {
    const char* action;
    const char* reglement;
    const char* bulle;
    int index;
  } cas[] = {{"1", "3", "Cliquez sur ce bouton pour accéder à votre liste d'actes personnels", 3},
             {"2", "4", "Cliquez sur ce bouton pour accéder à la saisie détaillée", -1},
             {"5", "-1", "", -1}};
  for (const auto& k : cas) {
    EcrireTexte(ctx.fichierinilocal, "options", "actionboutonacte", N(k.action));
    EcrireTexte(ctx.fichierinilocal, "options", "defautreglement", N(k.reglement));
    EcrireTexte(ctx.fichierinilocal, "options", "curseurclignotant", N("1"));
    // New for each row: a tip or selection left by the previous settings could otherwise hide a
    // value that was not set.
    ModeleFormsoin m;
    ControleurFormsoin f(ctx, m);
    f.ChargerParamFeuille();
    f.Load();
    EXPECT_EQ(m.c(N("bta(7)")).bulle, QString::fromUtf8(k.bulle)) << k.action;
    EXPECT_EQ(m.c(N("Comboreglement")).index, k.index) << k.reglement;
    EXPECT_TRUE(m.c(N("Timercurseur")).actif);
  }
}

// While miseenpageencours is set, Resize must lay nothing out. Load clears the flag, after which
// one Resize gives exactly one layout.
TEST_F(Formsoin, LeRedimensionnementNeDisposeQueHorsChargement) {
  ControleurFormsoin& f = creer();
  int miseEnPage = 0;
  f.miseEnPageFaite = [&] { ++miseEnPage; };
  ctx.feuille.formsoin.miseenpageencours = true;
  f.Resize(QSize(12000, 9000));
  EXPECT_EQ(miseEnPage, 0);
  f.Load();
  // Smaller than the minimum both ways, so the form must take the minimum size instead.
  f.Resize(QSize(8000, 5000));
  EXPECT_EQ(miseEnPage, 1);
  EXPECT_EQ(f.tailleForme(), QSize(LargeurMinFeuille, HauteurMinFeuille));
  EXPECT_FALSE(ctx.feuille.formsoin.miseenpageencours);
  // The first date box gets today's date; the line buttons their numbers.
  EXPECT_EQ(c("datact(0)").texte, QStringLiteral("25/12/2024"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].datesaisie, QStringLiteral("25/12/2024"));
  // Captions are line numbers from 1 on two digits: index 7 shows "08".
  EXPECT_EQ(c("bta(7)").legende, QStringLiteral("08"));
  EXPECT_TRUE(c("cp(7)").visible);
  EXPECT_FALSE(c("Labpres(2)").visible);
}

// Goes from 8 lines to 12 and back, so the last index moves from 7 to 11 and returns to 7. The
// date typed in row 0 has to survive the added rows.
TEST_F(Formsoin, UneNouvelleDispositionAjouteEtRetireDesLignes) {
  ControleurFormsoin& f = charger();
  modele.definirTexte(N("datact(0)"), N("01/12/2024"));
  EcrireTexte(QString::fromStdString(ws.path("etc/velorand.ini")), "specia01", "nbligs1", N("12"));
  // The rebuild works from the settings already in memory, so they are read again first; the new
  // INI value alone would change nothing.
  f.ChargerParamFeuille();
  f.ConstruireFeuilleSoins();
  EXPECT_EQ(ctx.feuille.formsoin.dernierelignechargee, 11);
  EXPECT_TRUE(modele.existe(N("datact(11)")));
  // An added row starts without a date; only the first row was given one.
  EXPECT_TRUE(c("datact(11)").texte.isEmpty());
  EXPECT_EQ(c("bta(11)").legende, QStringLiteral("12"));
  EXPECT_EQ(c("datact(0)").texte, QStringLiteral("01/12/2024"));
  EcrireTexte(QString::fromStdString(ws.path("etc/velorand.ini")), "specia01", "nbligs1", N("8"));
  f.ChargerParamFeuille();
  f.ConstruireFeuilleSoins();
  EXPECT_FALSE(modele.existe(N("datact(8)")));
  EXPECT_EQ(ctx.feuille.formsoin.dernierelignechargee, 7);
}

// Gaining the focus allows polling for both cards. Losing it withdraws both, except that the
// practitioner card stays polled while the login is displayed.
TEST_F(Formsoin, LeFocusDonneEtRetireLesPermissionsDeScrutation) {
  ControleurFormsoin& f = charger();
  f.GotFocus();
  EXPECT_TRUE(ctx.scrutation.scrutationcps && ctx.scrutation.scrutationvitale);
  ctx.scrutation.loginaffiche = true;
  f.LostFocus();
  EXPECT_TRUE(ctx.scrutation.scrutationcps);
  EXPECT_FALSE(ctx.scrutation.scrutationvitale);
  ctx.scrutation.loginaffiche = false;
  // Turns both permissions on again, so that the next loss of focus has something to withdraw.
  f.GotFocus();
  f.LostFocus();
  EXPECT_FALSE(ctx.scrutation.scrutationcps || ctx.scrutation.scrutationvitale);
  f.Unload();
  EXPECT_FALSE(ctx.feuille.formsoin.formsoincharge);
}

TEST_F(Formsoin, LesCotesAlternent) {
  ControleurFormsoin& f = charger();
  // The assured person's number is shown only with a beneficiary chosen; the end of this test sets
  // 0 again and expects it emptied.
  ctx.cartes.benec = 1;
  ctx.cartes.vitale.assure.nir = N("1550599123456");
  ctx.cartes.vitale.assure.cle = N("12");
  modele.cliquer(N("btrecto"));  // a click through the model runs the handler
  EXPECT_TRUE(ctx.feuille.formsoin.rectoaffiche);
  EXPECT_TRUE(c("SSPanelrecto").visible);
  EXPECT_FALSE(c("SSPanelverso").visible);
  EXPECT_TRUE(c("btverso").visible);
  EXPECT_FALSE(c("btrecto").visible);
  EXPECT_EQ(c("r(0)").texte, N("1550599123456"));
  EXPECT_EQ(c("r(1)").texte, N("12"));
  // Checked first, so that the panels are compared with a colour actually set on the form.
  ASSERT_GE(f.disposition().at(N("Formsoin")).fond, 0);
  for (const char* panneau : {"SSPanel1(11)", "SSPanel1(13)"})
    EXPECT_EQ(f.disposition().at(N(panneau)).texte, f.disposition().at(N("Formsoin")).fond) << panneau;
  // Called directly this time; the opposite button must come back, since only the one leading to
  // the other side is visible.
  f.btverso_Click();
  EXPECT_FALSE(ctx.feuille.formsoin.rectoaffiche);
  EXPECT_FALSE(c("SSPanelrecto").visible);
  EXPECT_TRUE(c("SSPanelverso").visible);
  EXPECT_TRUE(c("btrecto").visible);
  EXPECT_FALSE(c("btverso").visible);
  // No beneficiary: the number is emptied.
  ctx.cartes.benec = 0;
  f.BasculerPanneauAssure();
  EXPECT_TRUE(c("r(0)").texte.isEmpty());
}

// The boxes r(10) and r(11) fill only when the patient is not the assured person; t(2) and t(3)
// show the patient in both cases.
TEST_F(Formsoin, NomsDuPatientDesDeuxCotes) {
  ControleurFormsoin& f = charger();
  identite = {N("DUPONT"), N("Marie"), N("DUPONT"), N("Marie")};
  f.AfficherMalade();
  f.AfficherBeneficiaireSoins();
  EXPECT_TRUE(c("r(10)").texte.isEmpty());
  EXPECT_EQ(c("t(2)").texte, N("DUPONT"));
  EXPECT_EQ(c("t(3)").texte, N("Marie"));
  // Differs from "Marie" by case alone, which is enough to count as another person.
  identite.prenomassure = N("MARIE");
  f.AfficherMalade();
  EXPECT_EQ(c("r(10)").texte, N("DUPONT"));
  EXPECT_EQ(c("r(11)").texte, N("Marie"));
}

// Gives the first 20 lines a text of their own, C0 to C19, so that the text in a row tells which
// sheet line it shows.
class Navigation : public Formsoin {
 protected:
  void SetUp() override {
    charger();
    for (int i = 0; i < 20; ++i) ctx.feuille.saisiefse[i].prestasaisie = QStringLiteral("C%1").arg(i);
    modele.donnerFocus(N("cp(0)"));
    // Giving the focus may call hooks as well; the list is emptied afterwards so that it starts
    // with the first key.
    notes.clear();
  }
  // The key is sent to the row that holds the focus at that moment, as the keyboard would do.
  void bas() { controleur->TraiterToucheLigneActes(rangeeFocus(), touches::Bas, 0); }
  void haut() { controleur->TraiterToucheLigneActes(rangeeFocus(), touches::Haut, 0); }
  // Reads the row from the name of the focused control: "cp(7)" gives 7.
  int rangeeFocus() { return ModeleFormsoin::Tableau(modele.focus()).second; }
  const EtatFormsoin& e() { return ctx.feuille.formsoin; }
};

TEST_F(Navigation, BasDeplacePuisDefileLigneParLigne) {
  for (int i = 1; i <= 7; ++i) bas();
  EXPECT_EQ(modele.focus(), N("cp(7)"));
  EXPECT_EQ(e().premiereligneaffichee, 0);
  EXPECT_EQ(e().lignefocus, 7);
  EXPECT_FALSE(e().ignorerfocus);  // the act box's GotFocus cleared it
  // Each move finished the line left, in order.
  EXPECT_EQ(notes.mid(0, 5), QStringList({N("Analyser 0 0"), N("Affecter 0"), N("CalculerRemboursements"),
                                           N("AfficherMontantsRembourses"), N("Analyser 1 1")}));
  EXPECT_EQ(ctx.feuille.saisiefse[7].datesaisie, QStringLiteral("25/12/2024"));

  // Past the last row: the grid scrolls, the focus stays in the last row.
  bas();
  bas();
  EXPECT_EQ(modele.focus(), N("cp(7)"));
  EXPECT_EQ(e().premiereligneaffichee, 2);
  EXPECT_EQ(e().lignefocus, 9);
  EXPECT_EQ(e().lignecourante, 9);
  EXPECT_FALSE(e().ignorerfocus);
  EXPECT_EQ(c("bta(0)").legende, N("03"));
  EXPECT_EQ(c("bta(7)").legende, N("10"));
  EXPECT_EQ(c("cp(0)").texte, N("C2"));
  EXPECT_EQ(c("cp(7)").texte, N("C9"));
  EXPECT_EQ(c("datact(7)").texte, QStringLiteral("25/12/2024"));
  EXPECT_EQ(ctx.feuille.saisiefse[9].datesaisie, QStringLiteral("25/12/2024"));
  EXPECT_EQ(c("cp(7)").fond, ctx.feuille.formsoin.param.couleurzs);
  EXPECT_EQ(c("cp(6)").fond, ctx.feuille.formsoin.param.couleurpp);  // painted back when left
  EXPECT_TRUE(notes.contains(N("Affecter 8")));
}

TEST_F(Navigation, HautRemonteEtNeRemplitJamaisDeDate) {
  for (int i = 1; i <= 9; ++i) bas();
  // The way down had dated this line; without clearing it, a date wrongly filled in on the way up
  // would not show.
  ctx.feuille.saisiefse[1].datesaisie.clear();
  for (int i = 0; i < 7; ++i) haut();
  EXPECT_EQ(modele.focus(), N("cp(0)"));
  EXPECT_EQ(e().premiereligneaffichee, 2);
  notes.clear();
  haut();
  EXPECT_EQ(e().premiereligneaffichee, 1);
  EXPECT_EQ(e().lignefocus, 1);
  EXPECT_EQ(c("bta(0)").legende, N("02"));
  EXPECT_TRUE(ctx.feuille.saisiefse[1].datesaisie.isEmpty());
  // The line left was analysed, bound and priced like every move.
  EXPECT_EQ(notes.mid(0, 2), QStringList({N("Analyser 0 2"), N("Affecter 2")}));
  haut();
  EXPECT_EQ(e().premiereligneaffichee, 0);
  notes.clear();
  // Up on the sheet's first line: nothing happens.
  haut();
  EXPECT_TRUE(notes.isEmpty());
  EXPECT_EQ(e().lignefocus, 0);
  EXPECT_FALSE(e().ignorerfocus);
}

// Index 200 is the last line, which the message counts from 1 as 201. Down must show that box and
// leave the line neither analysed nor bound.
TEST_F(Navigation, DerniereLigneAtteignableEtAutresTouches) {
  // Set directly instead of pressing the key 200 times; the focus itself stays in row 0.
  ctx.feuille.formsoin.lignecourante = 200;
  ctx.feuille.formsoin.lignefocus = 200;
  bas();
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Vous êtes sur la  201 ème et dernière ligne"));
  EXPECT_TRUE(notes.isEmpty());
  // Any other key goes to the act-text editor with the focused line.
  controleur->TraiterToucheLigneActes(0, 35, 0);
  EXPECT_EQ(notes, QStringList{N("Speciale 0 200 35")});
  // A negative current line: nothing.
  ctx.feuille.formsoin.lignecourante = -1;
  notes.clear();
  bas();
  EXPECT_TRUE(notes.isEmpty());
}

TEST_F(Navigation, LesTouchesTapeesModifientLaLigneActive) {
  controleur->cp_KeyPress(0, u'v');
  controleur->cp_KeyPress(0, u'+');
  controleur->cp_KeyPress(0, u'\b');
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C0V"));
  EXPECT_EQ(c("cp(0)").texte, N("C0V"));
}

}  // namespace
