// The act grid without a window, on a real SQLite base: the line button's
// copy to the dates picked (or its F7 and F8), the date boxes' arrows and
// small calendar, the act box's mouse buttons, the caret's blink, and the
// colleagues' list of the care pathway as its setting drives it. The form's
// hooks take the act box as typed, each call written down.
#include "../../../data/tests/bases_test.h"

#include "caresheet/referentiel_ccam.h"
#include "caresheet/affectation.h"
#include "caresheet/formsoin/commandes_menu.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "caresheet/tests/referentiel_vide.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data::test;

namespace {

class CrochetsNotesLignes : public CrochetsFormsoinSansAnalyseur {
 public:
  CrochetsNotesLignes(ContexteApplication& ctx, ModeleFormsoin& m, QStringList& notes)
      : CrochetsFormsoinSansAnalyseur(ctx, m), notes_(notes) {}
  void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) override {
    notes_ << QStringLiteral("Afficher %1 %2").arg(rangee).arg(ligne);
    CrochetsFormsoinSansAnalyseur::AfficherSaisiePresta(rangee, ligne, garderFond);
  }
  bool AnalyserSaisiePresta(int rangee, int ligne) override {
    notes_ << QStringLiteral("Analyser %1 %2").arg(rangee).arg(ligne);
    return CrochetsFormsoinSansAnalyseur::AnalyserSaisiePresta(rangee, ligne);
  }
  void AffecterLignePrestations(int ligne) override {
    notes_ << QStringLiteral("Affecter %1").arg(ligne);
    if (affecter) affecter(ligne);
  }
  // What binding a line does in a test (none: nothing).
  std::function<void(int)> affecter;
  void CalculerRemboursements() override {
    notes_ << (ctx_.feuille.formsoin.alertesccammasquees ? N("Calculer sans alertes CCAM") : N("Calculer"));
  }
  void CalculerTotauxFeuille() override { notes_ << N("Totaux"); }
  void AfficherMontantsRembourses() override { notes_ << N("Montants"); }
  void RemplirListeParcours(bool) override { notes_ << N("Parcours"); }
  void ControlerParcours() override { notes_ << N("Contrôle parcours"); }

 private:
  QStringList& notes_;
};

// The personal act list: composes `acte` on the line it is opened for (nothing: cancelled).
class ListeActesNotee : public ListeActes {
 public:
  void Afficher(int ligne, const QPoint& position) override {
    ouvertures << qMakePair(ligne, position);
    if (!acte.isEmpty()) ctx->feuille.saisiefse[static_cast<std::size_t>(ligne)].prestasaisie = acte;
  }
  ContexteApplication* ctx = nullptr;
  QString acte;
  QList<QPair<int, QPoint>> ouvertures;
};

class LignesFormsoin : public ::testing::Test {
 protected:
  LignesFormsoin() : b(data::Moteur::SQLite) {
    ecrireIni("[general]\n");
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"),
                                 "[specia01]\nnbligs1=8\npan5=1\ngau5=0\ntop5=450\nlar5=680\nhau5=520\n"
                                 "pan51=1\nlar51=250\npan52=1\ngau52=250\nlar52=450\n");
    ctx.feuille.facfse.aldfse = N("N");
    auto crochets = std::make_unique<CrochetsNotesLignes>(ctx, modele, notes);
    crochetsNotes = crochets.get();
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele, std::move(crochets));
    controleur->aujourdhui = [] { return QDate(2025, 10, 6); };
    controleur->toucheFonction = [this](int numero) { touches << numero; };
    liste.ctx = &ctx;
    controleur->listeActes = &liste;
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->Resize(QSize(12370, 10375));
    notes.clear();
  }
  void ecrireIni(const std::string& texte) { velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), texte); }
  // `texte` typed on `ligne` with its date and bound to a slot at `prix`.
  void saisir(int ligne, const char* texte, const char* date, double prix) {
    lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
    l.prestasaisie = N(texte);
    l.datesaisie = N(date);
    ActeAnalyse a;
    a.codesaisi = N(texte);
    a.prixunitaire = prix;
    EntreesAffectation e;
    e.datefds = N(date);
    ASSERT_TRUE(AffecterLignePrestations(ctx, ligne, {a}, e, ccam));
    modele.definirTexte(Indice("datact", ligne), N(date));
    modele.definirTexte(Indice("cp", ligne), N(texte));
  }
  const lignesaisie& ligne(int i) { return ctx.feuille.saisiefse[static_cast<std::size_t>(i)]; }
  const EtatControle& c(const QString& nom) { return modele.c(nom); }
  QStringList messages() const {
    QStringList t;
    for (const auto& q : boites.questions()) t << q.texte;
    return t;
  }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  QStringList notes;
  QList<int> touches;
  ListeActesNotee liste;
  velorand::test::ReferentielVide ccam;
  std::unique_ptr<ControleurFormsoin> controleur;
  CrochetsNotesLignes* crochetsNotes = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- line button

TEST_F(LignesFormsoin, LeBoutonDeLigneRecopieLaLigneAuxDatesChoisies) {
  saisir(0, "C", "06/10/2025", 26.5);
  saisir(1, "V", "06/10/2025", 30);
  notes.clear();
  QString dateOfferte;
  QList<bool> offertes;
  controleur->calendrierCopie = [&](DemandeCopie& d, const QString& texteDateLigne) {
    dateOfferte = texteDateLigne;
    offertes = {d.lignes[0].coche, d.lignes[1].coche, d.lignes[2].coche};
    d.lignes[1].coche = false;  // only the clicked line
    d.dates = {QDate(2025, 10, 7), QDate(2025, 10, 8)};
  };
  modele.cliquer(N("bta(0)"));
  EXPECT_EQ(dateOfferte, N("06/10/2025"));
  EXPECT_EQ(offertes, (QList<bool>{true, true, false}));
  for (int i : {2, 3}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ligne(i).prestasaisie, N("C"));
    const qint16 k = ligne(i).prestfac[0];
    ASSERT_GT(k, 0);
    EXPECT_EQ(ctx.feuille.facfse.prest[static_cast<std::size_t>(k)].presta, N("C"));
  }
  // The copies' rows show their dates; the sheet's lines keep them.
  EXPECT_EQ(c(N("datact(2)")).texte, N("07/10/2025"));
  EXPECT_EQ(c(N("datact(3)")).texte, N("08/10/2025"));
  EXPECT_EQ(ligne(3).datesaisie, N("08/10/2025"));
  // Every row down to the first empty line drawn and parsed again, then the sheet recomputed.
  EXPECT_EQ(notes, (QStringList{N("Afficher 0 0"), N("Analyser 0 0"), N("Afficher 1 1"), N("Analyser 1 1"),
                                N("Afficher 2 2"), N("Analyser 2 2"), N("Afficher 3 3"), N("Analyser 3 3"),
                                N("Calculer"), N("Totaux")}));
  EXPECT_EQ(c(N("cp(3)")).fond, ctx.feuille.formsoin.param.couleurpp);
}

// A copy into a row on screen keeps its source's ALD answer; a copy into a
// line below the grid, which the user does not see, takes the sheet's.
TEST_F(LignesFormsoin, LaCopieHorsEcranPrendLeChoixAldDeLaFeuille) {
  saisir(0, "C", "06/10/2025", 26.5);
  ctx.feuille.saisiefse[0].ald = N("O");
  ctx.feuille.facfse.aldfse = N("N");
  controleur->calendrierCopie = [&](DemandeCopie& d, const QString&) {
    d.lignes[1].coche = d.lignes[2].coche = false;  // only the clicked line
    d.dates = {QDate(2025, 10, 7)};
  };
  modele.cliquer(N("bta(0)"));
  EXPECT_EQ(ligne(1).prestasaisie, N("C"));
  EXPECT_EQ(ligne(1).ald, N("O")) << "row 1 is on screen";
  // Lines 2 to 11 in use: the next copy lands on line 12, below the eight rows.
  for (std::size_t i = 2; i <= 11; ++i) ctx.feuille.saisiefse[i].prestasaisie = N("V");
  modele.cliquer(N("bta(0)"));
  EXPECT_EQ(ligne(12).prestasaisie, N("C"));
  EXPECT_EQ(ligne(12).datesaisie, N("07/10/2025"));
  EXPECT_EQ(ligne(12).ald, N("N"));
}

TEST_F(LignesFormsoin, RefusEtAnnulationDuBoutonDeLigne) {
  // An empty line: its message, no calendar, nothing redrawn.
  int calendriers = 0;
  controleur->calendrierCopie = [&](DemandeCopie& d, const QString&) {
    ++calendriers;
    for (ChoixLigneCopie& l : d.lignes) l.coche = false;
    d.dates = {QDate(2025, 10, 7)};
  };
  modele.cliquer(N("bta(0)"));
  EXPECT_EQ(calendriers, 0);
  EXPECT_EQ(messages(), QStringList{N("Aucune prestation n'a été saisie dans cette ligne : on ne peut pas la recopier")});
  EXPECT_TRUE(notes.isEmpty());
  // Dates picked, no line ticked: its message, nothing copied or redrawn.
  saisir(0, "C", "06/10/2025", 26.5);
  notes.clear();
  modele.cliquer(N("bta(0)"));
  EXPECT_EQ(calendriers, 1);
  EXPECT_EQ(messages().last(), N("Rien à recopier!!!"));
  EXPECT_TRUE(ligne(1).prestasaisie.isEmpty());
  EXPECT_TRUE(notes.isEmpty());
  // Cancelled: nothing copied, the rows redrawn and the sheet recomputed all the same.
  controleur->calendrierCopie = [&](DemandeCopie& d, const QString&) { d.dates.clear(); };
  modele.cliquer(N("bta(0)"));
  EXPECT_TRUE(ligne(1).prestasaisie.isEmpty());
  EXPECT_EQ(notes, (QStringList{N("Afficher 0 0"), N("Analyser 0 0"), N("Calculer"), N("Totaux")}));
}

TEST_F(LignesFormsoin, LeBoutonDeLigneEnvoieF7OuF8SelonLeReglage) {
  const struct {
    const char* ini;
    QList<int> touches;
  } cas[] = {
      {"[options]\nactionboutonacte=1\n", {7}},
      {"[options]\nactionboutonacte=2\n", {8}},
      {"[options]\nactionboutonacte=5\n", {}},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.ini);
    ecrireIni(k.ini);
    touches.clear();
    modele.donnerFocus(N("Text1"));
    int calendriers = 0;
    controleur->calendrierCopie = [&](DemandeCopie&, const QString&) { ++calendriers; };
    modele.cliquer(N("bta(2)"));
    EXPECT_EQ(touches, k.touches);
    EXPECT_EQ(calendriers, 0);
    // The key goes to the line of the button, its act box in focus.
    if (!k.touches.isEmpty()) {
      EXPECT_EQ(modele.focus(), N("cp(2)"));
      EXPECT_EQ(ctx.feuille.formsoin.lignefocus, 2);
    }
  }
  // The right button: the detailed entry, whatever the setting.
  touches.clear();
  controleur->bta_ClicDroit(4);
  EXPECT_EQ(modele.focus(), N("cp(4)"));
  EXPECT_EQ(touches, QList<int>{8});
}

// ---------------------------------------------------------------- date boxes

TEST_F(LignesFormsoin, LesFlechesDeLaZoneDateTraversentLaZoneActeEtDefilent) {
  EtatFormsoin& e = ctx.feuille.formsoin;
  ctx.feuille.saisiefse[0].prestasaisie = N("C");
  modele.donnerFocus(N("datact(0)"));
  EXPECT_EQ(c(N("datact(0)")).fond, e.param.couleurzs);
  notes.clear();
  controleur->datact_KeyUp(0, touches::Bas);
  // The act box of the row was passed through: its line bound on the way.
  EXPECT_EQ(modele.focus(), N("datact(1)"));
  EXPECT_EQ(c(N("datact(0)")).fond, e.param.couleurpp);
  EXPECT_TRUE(notes.contains(N("Affecter 0")));
  EXPECT_EQ(e.lignecourante, 0);
  controleur->datact_KeyUp(1, touches::Haut);
  EXPECT_EQ(modele.focus(), N("datact(0)"));
  // Top of the sheet: nothing.
  controleur->datact_KeyUp(0, touches::Haut);
  EXPECT_EQ(modele.focus(), N("datact(0)"));
  EXPECT_EQ(e.premiereligneaffichee, 0);

  // Last row: one line down, the focus stays in the last act box.
  ctx.feuille.saisiefse[8].prestasaisie = N("V");
  ctx.feuille.saisiefse[8].datesaisie = N("03/10/2025");
  modele.donnerFocus(N("datact(7)"));
  controleur->datact_KeyUp(7, touches::Bas);
  EXPECT_EQ(e.premiereligneaffichee, 1);
  EXPECT_EQ(e.lignefocus, 8);
  EXPECT_EQ(e.lignecourante, 8);
  EXPECT_EQ(modele.focus(), N("cp(7)"));
  EXPECT_EQ(c(N("cp(7)")).texte, N("V"));
  EXPECT_EQ(c(N("datact(7)")).texte, N("03/10/2025"));
  EXPECT_EQ(c(N("bta(7)")).legende, N("09"));
  EXPECT_EQ(c(N("bta(0)")).legende, N("02"));
  // First row with lines above: one line up.
  modele.donnerFocus(N("datact(0)"));
  controleur->datact_KeyUp(0, touches::Haut);
  EXPECT_EQ(e.premiereligneaffichee, 0);
  EXPECT_EQ(c(N("bta(0)")).legende, N("01"));
  EXPECT_EQ(c(N("cp(0)")).texte, N("C"));

  // Line 200, number 201: the message, the focus stays in its act box.
  e.premiereligneaffichee = 193;
  controleur->datact_KeyUp(7, touches::Bas);
  EXPECT_EQ(messages().last(), N("Vous êtes sur la  201 ème et dernière ligne"));
  EXPECT_EQ(modele.focus(), N("cp(7)"));
  EXPECT_EQ(e.premiereligneaffichee, 193);
}

TEST_F(LignesFormsoin, LeBoutonDroitDeLaZoneDateOuvreLePetitCalendrier) {
  QString boite;
  QPoint position;
  controleur->afficheCalendrier = [&](const QString& nom, const QPoint& p) {
    boite = nom;
    position = p;
    modele.definirTexte(nom, N("09/10/2025"));
  };
  controleur->datact_ClicDroit(1);
  EXPECT_EQ(boite, N("datact(1)"));
  const Placement& grille = controleur->disposition().at(N("SSPanel1(5)"));
  const Placement& date = controleur->disposition().at(N("datact(1)"));
  EXPECT_EQ(position, QPoint(grille.gauche() + date.gauche() + 1000, grille.haut() + date.haut() - 2200));
  EXPECT_EQ(ligne(1).datesaisie, N("09/10/2025"));
  EXPECT_EQ(modele.focus(), N("cp(1)"));
}

TEST_F(LignesFormsoin, LesZonesDateDeLaFeuilleOuvrentLePetitCalendrier) {
  QString boite;
  QPoint position;
  controleur->afficheCalendrier = [&](const QString& nom, const QPoint& p) {
    boite = nom;
    position = p;
    modele.definirTexte(nom, N("09/10/2025"));
  };
  const Disposition& d = controleur->disposition();
  const auto at = [&](const char* n) { return d.at(N(n)); };
  const Placement onglets = at("optfds"), cadre = at("Frame1"), fse = at("frame11");
  const struct {
    const char* nom;
    QPoint position;
  } cas[] = {
      {"t(5)", QPoint(at("SSPanel1(2)").gauche() + at("t(5)").gauche() - 5000,
                      at("SSPanel1(2)").haut() + at("t(5)").haut() + at("t(5)").hauteur())},
      {"saiprescripteur(0)", QPoint(at("Panelpresc2").gauche() + at("SSPanel1(1)").gauche() +
                                        at("saiprescripteur(0)").gauche() - 2500,
                                    at("saiprescripteur(0)").haut() + 2000)},
      {"datefds", QPoint(onglets.gauche() + at("datefds").gauche() - 4500, onglets.haut() + at("datefds").haut() + 2000)},
      {"dateacc", QPoint(onglets.gauche() + at("dateacc").gauche() + cadre.gauche() - 5000,
                         onglets.haut() + at("dateacc").haut() + cadre.haut() + 1000)},
      {"datmat", QPoint(onglets.gauche() + at("datmat").gauche() - cadre.gauche() - 5000,
                        onglets.haut() + at("datmat").haut() + cadre.haut())},
      {"datepj", QPoint(onglets.gauche() + at("datepj").gauche() + fse.gauche() - 5500,
                        onglets.haut() + at("datepj").haut() + fse.haut() + 1000)},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    ASSERT_TRUE(ControleurFormsoin::EstDateCalendrier(N(k.nom)));
    boite.clear();
    controleur->BoiteDate_ClicDroit(N(k.nom));
    EXPECT_EQ(boite, N(k.nom));
    EXPECT_EQ(position, k.position);
    EXPECT_EQ(c(N(k.nom)).texte, N("09/10/2025"));
  }
  // The last day picked three days ahead gives four days, as leaving the box does.
  EXPECT_EQ(c(N("t(4)")).texte, N(" 4"));
  EXPECT_EQ(ctx.feuille.facfse.datpres, N("09/10/2025"));
  EXPECT_FALSE(ControleurFormsoin::EstDateCalendrier(N("t(4)")));
}

// A new date on a sheet under the care pathway fills the pathway again and
// recomputes the sheet; a text that is no date, or a speciality outside the
// pathway, recomputes nothing.
TEST_F(LignesFormsoin, UnChangementDeDateSousLeParcoursDeSoinsRecalcule) {
  modele.definirTexte(N("datact(1)"), N("07/10/2025"));
  EXPECT_TRUE(notes.isEmpty()) << notes.join(u',').toStdString();
  ctx.cartes.praticien.specialiteparcours = true;
  modele.definirTexte(N("datact(1)"), N("0810"));
  EXPECT_TRUE(notes.isEmpty()) << notes.join(u',').toStdString();
  modele.definirTexte(N("datact(1)"), N("08/10/2025"));
  EXPECT_EQ(ligne(1).datesaisie, N("08/10/2025"));
  EXPECT_EQ(notes, (QStringList{N("Parcours"), N("Contrôle parcours"), N("Calculer"), N("Totaux"), N("Montants")}));
}

// Typing in an act box stops the card polling; leaving the box binds the line
// and, under the care pathway, checks the pathway before the amounts; a
// suspended binding still parses the line, once.
TEST_F(LignesFormsoin, TouchesDeLaZoneActeEtPerteDeFocus) {
  ctx.scrutation.scrutationvitale = true;
  modele.donnerFocus(N("cp(0)"));
  controleur->cp_GotFocus(0);
  controleur->cp_KeyPress(0, u'C');
  EXPECT_FALSE(ctx.scrutation.scrutationvitale);
  ctx.cartes.praticien.specialiteparcours = true;
  notes.clear();
  controleur->cp_LostFocus(0);
  EXPECT_EQ(notes, (QStringList{N("Analyser 0 0"), N("Affecter 0"), N("Contrôle parcours"), N("Calculer"), N("Totaux"),
                                N("Montants")}));
  ctx.feuille.formsoin.affectationsuspendue = true;
  notes.clear();
  controleur->cp_LostFocus(0);
  EXPECT_EQ(notes, QStringList{N("Analyser 0 0")});
  EXPECT_FALSE(ctx.feuille.formsoin.affectationsuspendue);
}

// ---------------------------------------------------------------- act boxes

TEST_F(LignesFormsoin, BoutonsDeSourisDeLaZoneActe) {
  // Right: the personal act list for the line, then bound and recomputed.
  liste.acte = N("C");
  controleur->cp_MouseDown(1, boutons::Droit);
  ASSERT_EQ(liste.ouvertures.size(), 1);
  EXPECT_EQ(liste.ouvertures[0].first, 1);
  const Placement& boite = controleur->disposition().at(N("cp(1)"));
  EXPECT_EQ(liste.ouvertures[0].second, QPoint(boite.gauche() + 200, boite.haut() + 1000));
  EXPECT_EQ(c(N("cp(1)")).texte, N("C"));
  EXPECT_EQ(notes, (QStringList{N("Afficher 1 1"), N("Afficher 1 1"), N("Analyser 1 1"), N("Affecter 1"),
                                N("Calculer sans alertes CCAM"), N("Totaux"), N("Montants")}));
  EXPECT_FALSE(ctx.feuille.formsoin.alertesccammasquees);
  // Cancelled on an empty line: nothing to parse, still bound and recomputed,
  // the care pathway too for a speciality under it.
  liste.acte.clear();
  ctx.cartes.praticien.specialiteparcours = true;
  notes.clear();
  controleur->cp_MouseDown(2, boutons::Droit);
  EXPECT_FALSE(notes.contains(N("Analyser 2 2")));
  EXPECT_TRUE(notes.contains(N("Affecter 2")));
  EXPECT_TRUE(notes.contains(N("Parcours")));
  EXPECT_EQ(notes.last(), N("Montants"));
  // Middle: the detailed entry through F8.
  controleur->cp_MouseDown(2, boutons::Milieu);
  EXPECT_EQ(touches, QList<int>{8});
  // Left: the box redrawn in the focus colour.
  ctx.feuille.formsoin.affectationsuspendue = true;
  notes.clear();
  controleur->cp_MouseDown(2, boutons::Gauche);
  EXPECT_FALSE(ctx.feuille.formsoin.affectationsuspendue);
  EXPECT_EQ(notes, QStringList{N("Afficher 2 2")});
  EXPECT_EQ(c(N("cp(2)")).fond, ctx.feuille.formsoin.param.couleurzs);
}

TEST_F(LignesFormsoin, LeCurseurNeClignoteQueSurLaCouleurDeFocusParDefaut) {
  QList<QPair<QString, bool>> dessins;
  controleur->dessinerSaisiePresta = [&](const QString& nom, bool curseur) { dessins << qMakePair(nom, curseur); };
  modele.donnerFocus(N("cp(1)"));
  controleur->Timercurseur_Timer();
  controleur->Timercurseur_Timer();
  EXPECT_EQ(dessins, (QList<QPair<QString, bool>>{{N("cp(1)"), true}, {N("cp(1)"), false}}));
  // Another focus colour: the timer runs, the caret does not blink.
  dessins.clear();
  ctx.feuille.formsoin.param.couleurzs = 0xFFFFFF;
  modele.donnerFocus(N("cp(2)"));
  controleur->Timercurseur_Timer();
  EXPECT_TRUE(dessins.isEmpty());
  EXPECT_TRUE(ctx.feuille.formsoin.clignotementcurseur);
}

// ---------------------------------------------------------------- care pathway

TEST_F(LignesFormsoin, LaListeDesConfreresSeChargeEtRepondAuClicSelonLeReglage) {
  for (const char* ligne : {"('MARTIN', 'ANNE')", "('MARTINEZ', NULL)", "('DUPONT', 'LUC')"})
    b->executer(N("insert into confrere (nom, prenom) values ") + N(ligne));
  const QString nom = N("nomoriente");
  // Default 1: the list of the typed start, then a click shows the colleague.
  modele.definirTexte(nom, N("MART"));
  controleur->nomoriente_DropDown();
  EXPECT_EQ(c(nom).elements, (QStringList{N("MARTIN ANNE"), N("MARTINEZ ")}));
  EXPECT_TRUE(c(nom).texte.isEmpty());
  modele.definirIndex(nom, 0);
  EXPECT_EQ(c(nom).texte, N("MARTIN"));
  EXPECT_EQ(c(N("prenomoriente")).texte, N("ANNE"));
  EXPECT_EQ(c(N("Checkdeclmt")).valeur, 1);
  // An empty box leaves the list as it is.
  modele.definirTexte(nom, QString());
  controleur->nomoriente_DropDown();
  EXPECT_EQ(c(nom).elements.size(), 2);
  // 0 and any other value: drop-downs and clicks are inert.
  for (const char* reglage : {"0", "2"}) {
    SCOPED_TRACE(reglage);
    ecrireIni(std::string("[options]\nchoixorienteclick=") + reglage + "\n");
    modele.definirTexte(N("prenomoriente"), QString());
    modele.definirTexte(nom, N("DUP"));
    controleur->nomoriente_DropDown();
    EXPECT_EQ(c(nom).elements.size(), 2);
    EXPECT_EQ(c(nom).texte, N("DUP"));
    modele.definirIndex(nom, 1);
    EXPECT_TRUE(c(N("prenomoriente")).texte.isEmpty());
    modele.definirIndex(nom, -1);
  }
}

// ---------------------------------------------------------------- the main window's grid commands

namespace {

class CommandesGrille : public LignesFormsoin {
 protected:
  CommandesGrille() {
    b->executer(N("insert into prestadiv (codeprestation, majnuit) values ('C', 'O')"));
    // A line bound by the sheet: its text as one act at 25.
    crochetsNotes->affecter = [this](int l) {
      lignesaisie& x = ctx.feuille.saisiefse[static_cast<std::size_t>(l)];
      if (x.prestasaisie.isEmpty() || x.prestfac[0] != 0) return;
      ActeAnalyse a;
      a.codesaisi = x.prestasaisie;
      a.prixunitaire = 25;
      EntreesAffectation e;
      e.datefds = x.datesaisie;
      AffecterLignePrestations(ctx, l, {a}, e, ccam);
    };
  }
  void viderFeuille() {
    ctx.feuille.saisiefse = {};
    ctx.feuille.facfse = facture{};
    ctx.feuille.facfse.aldfse = N("N");
  }
  prestation_facturee& acte(int l) {
    return ctx.feuille.facfse.prest[static_cast<std::size_t>(ligne(l).prestfac[0])];
  }
};

}  // namespace

TEST_F(CommandesGrille, F5EtF6RecopientLaDerniereLigneSurLaSuivanteLibre) {
  // Which mode copies the justification codes: F6 outside FSE mode, F5 only in paper mode.
  const struct {
    const char* fsevalid;
    bool f5, f6;
  } cas[] = {{"", false, true}, {"N", true, true}, {"O", false, false}};
  for (const auto& k : cas) {
    for (bool lendemain : {false, true}) {
      SCOPED_TRACE(std::string(k.fsevalid) + (lendemain ? " F6" : " F5"));
      viderFeuille();
      saisir(0, "C", "06/10/2025", 25);
      saisir(1, "C", "07/10/2025", 25);
      acte(1).codjustif = 3;
      ctx.feuille.facfse.ident.fsevalid = N(k.fsevalid);
      notes.clear();
      EXPECT_EQ(RecopierPrestation(*controleur, lendemain), 2);
      EXPECT_EQ(ligne(2).prestasaisie, N("C"));
      EXPECT_EQ(ligne(2).datesaisie, lendemain ? N("08/10/2025") : N("06/10/2025"));
      EXPECT_EQ(c(N("datact(2)")).texte, ligne(2).datesaisie);
      ASSERT_GT(ligne(2).prestfac[0], 0);
      EXPECT_EQ(acte(2).codjustif == 3, lendemain ? k.f6 : k.f5);
      // The copy shown becomes the line in entry; the sheet recomputed.
      EXPECT_EQ(ctx.feuille.formsoin.lignecourante, 2);
      EXPECT_TRUE(notes.contains(N("Calculer")));
      EXPECT_EQ(notes.contains(N("Montants")), lendemain);
    }
  }
}

TEST_F(CommandesGrille, MajorationFerieeDuDimancheRecopieeSeulementSiReglee) {
  for (bool ajoute : {false, true}) {
    SCOPED_TRACE(ajoute);
    viderFeuille();
    ecrireIni(ajoute ? "[general]\najouteferie=1\n" : "[general]\n");
    // Saturday 11/10/2025: the day after is a Sunday.
    saisir(0, "C", "11/10/2025", 25);
    ASSERT_EQ(RecopierPrestation(*controleur, true), 1);
    EXPECT_EQ(ligne(1).datesaisie, N("12/10/2025"));
    EXPECT_EQ(acte(1).complementp, ajoute ? N("F") : Blancs(1));
  }
}

TEST_F(CommandesGrille, SansLigneLibrePasDeCopie) {
  for (int i = 0; i <= DerniereLigne; ++i) {
    ctx.feuille.saisiefse[static_cast<std::size_t>(i)].prestasaisie = N("C");
    ctx.feuille.saisiefse[static_cast<std::size_t>(i)].datesaisie = N("06/10/2025");
  }
  notes.clear();
  EXPECT_EQ(LigneCibleCopie(ctx.feuille), -1);
  EXPECT_EQ(RecopierPrestation(*controleur, false), -1);
  EXPECT_EQ(RecopierPrestation(*controleur, true), -1);
  EXPECT_TRUE(notes.isEmpty());
  // Line 0 is never a target, even when empty.
  viderFeuille();
  EXPECT_EQ(LigneCibleCopie(ctx.feuille), 1);
}

// An empty sheet: F5 copies line 0's empty text into line 1, dated today;
// line 0 itself is never the target.
TEST_F(CommandesGrille, F5SurUneFeuilleVideDateLaLigne1DuJour) {
  viderFeuille();
  EXPECT_EQ(RecopierPrestation(*controleur, false), 1);
  EXPECT_TRUE(ligne(1).prestasaisie.isEmpty());
  EXPECT_EQ(ligne(1).datesaisie, N("06/10/2025"));
  EXPECT_TRUE(ligne(0).datesaisie.isEmpty());
  EXPECT_EQ(c(N("datact(1)")).texte, N("06/10/2025"));
}

TEST_F(CommandesGrille, DernierActeMontreLesDernieresLignesEtPremierActeRevient) {
  for (int i = 0; i < 30; ++i) {
    lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(i)];
    l.prestasaisie = N("C");
    l.datesaisie = QDate(2025, 9, 1).addDays(i).toString(N("dd/MM/yyyy"));
  }
  const int n = ctx.feuille.formsoin.param.nblignesfeuille;
  ASSERT_EQ(n, 8);
  modele.montrer(N("List1"), true);
  AllerDernierActe(*controleur);
  // Lines 22 to 29 in rows 0 to 7.
  EXPECT_EQ(ctx.feuille.formsoin.premiereligneaffichee, 22);
  EXPECT_EQ(c(N("datact(0)")).texte, N("23/09/2025"));
  EXPECT_EQ(c(N("bta(0)")).legende, N("23"));
  EXPECT_EQ(c(N("bta(7)")).legende, N("30"));
  EXPECT_FALSE(c(N("List1")).visible);
  RevenirPremierActe(*controleur);
  EXPECT_EQ(ctx.feuille.formsoin.premiereligneaffichee, 0);
  EXPECT_EQ(c(N("datact(0)")).texte, N("01/09/2025"));
  EXPECT_EQ(c(N("bta(7)")).legende, N("08"));
  // Back at the top of a shorter sheet: the rows past its last line show those empty lines, not the old ones.
  for (int i = 3; i < 30; ++i) ctx.feuille.saisiefse[static_cast<std::size_t>(i)] = lignesaisie{};
  ctx.feuille.formsoin.premiereligneaffichee = 22;
  notes.clear();
  RevenirPremierActe(*controleur);
  EXPECT_EQ(c(N("bta(5)")).legende, N("06"));
  EXPECT_TRUE(c(N("datact(5)")).texte.isEmpty());
  EXPECT_TRUE(c(N("cp(5)")).texte.isEmpty()) << c(N("cp(5)")).texte.toStdString();
  EXPECT_EQ(notes.count(N("Analyser 2 2")), 1);
  EXPECT_FALSE(notes.contains(N("Analyser 3 3")));
  // Lines that fit in the rows are all shown, from line 0.
  viderFeuille();
  saisir(0, "C", "06/10/2025", 25);
  saisir(1, "C", "07/10/2025", 25);
  AllerDernierActe(*controleur);
  EXPECT_EQ(ctx.feuille.formsoin.premiereligneaffichee, 0);
}

TEST_F(CommandesGrille, QuatreVingtDixNeufCopiesSurDesJoursConsecutifsJusquAuBoutDesPlaces) {
  // Line 0 without a valid date: refused, nothing copied.
  ctx.feuille.saisiefse[0].prestasaisie = N("C");
  ctx.feuille.saisiefse[0].datesaisie = N("31/02/2008");
  EXPECT_EQ(RecopierPrestation99(*controleur), 0);
  EXPECT_EQ(messages().last(),
            N("La date de la première ligne n'est pas une date valide : la prestation ne peut pas être recopiée 99 fois."));
  EXPECT_TRUE(ligne(1).prestasaisie.isEmpty());

  viderFeuille();
  saisir(0, "C", "01/03/2008", 25);
  // All slots taken but five: the sixth copy finds none.
  for (int k = 2; k <= DernierEmplacementLibre - 5; ++k) ctx.feuille.facfse.prest[static_cast<std::size_t>(k)].presta = N("X");
  EXPECT_EQ(RecopierPrestation99(*controleur), 5);
  EXPECT_EQ(messages().last(), N("Nombre maximum de prestations atteint pour une feuille de soins"));
  EXPECT_EQ(ligne(1).datesaisie, N("02/03/2008"));
  EXPECT_EQ(ligne(5).datesaisie, N("06/03/2008"));
  EXPECT_EQ(acte(5).presta, N("C"));
  // The text and date of the line that found no slot stay; no holiday majoration (02/03/2008 is a Sunday).
  EXPECT_EQ(ligne(6).prestasaisie, N("C"));
  EXPECT_TRUE(ligne(7).prestasaisie.isEmpty());
  EXPECT_EQ(acte(1).complementp, Blancs(1));
}

TEST_F(LignesFormsoin, LaSaisieDetailleeOuverteRetientUneFoisLaPerteDeFocusDeLaZoneActe) {
  saisir(0, "C", "06/10/2025", 25);
  modele.donnerFocus(N("cp(0)"));
  controleur->cp_GotFocus(0);
  const SaisieDetailleeFeuille s = controleur->OuvrirSaisieDetaillee();
  EXPECT_EQ(s.ligne, 0);
  EXPECT_TRUE(controleur->analyseligneinhibee);
  // The focus going to the entry neither parses nor recomputes, and clears the flag.
  notes.clear();
  controleur->cp_LostFocus(0);
  EXPECT_TRUE(notes.isEmpty()) << notes.join(u',').toStdString();
  EXPECT_FALSE(controleur->analyseligneinhibee);
  controleur->cp_LostFocus(0);
  EXPECT_TRUE(notes.contains(N("Analyser 0 0")));
  // OK and Cancel clear it through the entry.
  controleur->OuvrirSaisieDetaillee().finAnalyseInhibee();
  EXPECT_FALSE(controleur->analyseligneinhibee);
}
