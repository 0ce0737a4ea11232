// The STS assistance window frmSTS over the stand-in's scripted answers: the
// tabs and the message grid by kind of message, the act list's lines, the
// rows of groups STS did not return, a formula's rows, the checks of a typed
// value, the AMC total shared over the acts, the formula choice in place and
// by default, "&Recalculer" coming back where it was, and the window itself
// offscreen: its close box leaves the sheet, "&Fermer" applies; Enter and
// Escape on each focus (no default, no cancel button), a tab and an act
// clicked, a formula chosen from the keyboard, a value typed into its grid.
#include "sts_test.h"

#include "cards/rights/droits_amo.h"
#include "common/profil.h"
#include "invoice/fenetres/frmsts_qt.h"
#include "invoice/sts/assistance_sts.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTabBar>
#include <QTest>

#include "velorand_clavier_essai.h"

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// Two acts C on line 0 (acts 1 and 2), fees 30 € and AMO 10 €.
const char* const kDebut =
    "groupe|1450|DEMOSTS|1.00\n"
    "groupe|1610|1|||C||3000||||||||1000|500\n"
    "groupe|1610|2|||C||3000||||||||1000|500\n";

class FenetreSTS : public AvecSTS {
 protected:
  void SetUp() override {
    AvecSTS::SetUp();
    PoserActe(*poste, 0, N("C"), "30");
    PoserActe(*poste, 0, N("C"), "30");
  }
  // A call in assistance answering `reponses` (its result `resultat`), then the window's controller opened on it.
  ControleurFrmSTS& Ouvrir(const QStringList& reponses, int resultat = 1) {
    Script(reponses);
    EXPECT_EQ(Appeler(true), resultat);
    c = std::make_unique<ControleurFrmSTS>(ctx(), services);
    c->Load();
    return *c;
  }
  QStringList Lignes(const QList<LigneDonneeSTS>& l, int groupe = 0) {
    QStringList r;
    for (const LigneDonneeSTS& x : l)
      if (groupe == 0 || x.numerogroupe == groupe) r << x.libellechamp + N(" = ") + x.modification();
    return r;
  }
  QStringList Textes() const {
    QStringList l;
    for (const auto& q : poste->boites.questions()) l << q.texte;
    return l;
  }
  std::unique_ptr<ControleurFrmSTS> c;
};

TEST_F(FenetreSTS, LesOngletsSelonLesMessages) {
  {
    ControleurFrmSTS& f = Ouvrir({N(kDebut)});
    EXPECT_FALSE(f.ongletVisible(3));
    EXPECT_TRUE(f.ongletVisible(1));
    EXPECT_EQ(f.ongletSelectionne(), 1);
  }
  {
    ControleurFrmSTS& f = Ouvrir({N(kDebut) + N("groupe|3750|1001|Information|2")});
    EXPECT_TRUE(f.ongletVisible(3));
    EXPECT_EQ(f.ongletSelectionne(), 3);
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_EQ(f.messages[0].fond, 0xFFFFFF);
    EXPECT_EQ(f.messages[0].prestation, N("05/03/2026 - C"));
    EXPECT_EQ(f.modele().c(N("ListActes")).elements,
              (QStringList{N("[Toutes prestations]"), N("05/03/2026 - C"), N("05/03/2026 - C")}));
  }
  {
    ctx().cartes.benec = 0;
    ControleurFrmSTS& f = Ouvrir({}, 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.ongletVisible(i)) << i;
    EXPECT_TRUE(f.ongletVisible(3));
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_EQ(f.messages[0].code, N("9TC2"));
    EXPECT_TRUE(f.messages[0].prestation.isEmpty());
    EXPECT_EQ(f.messages[0].fond, 0xC0C0FF);
  }
}

// Groups STS did not return come from the input, their AMC amounts editable.
TEST_F(FenetreSTS, LesGroupesManquantsDeLEntree) {
  ControleurFrmSTS& f = Ouvrir({N("groupe|1450|DEMOSTS|1.00\ngroupe|1610|1|||C||3000||||||||1000|500")});
  f.ChargerDonneesFacture(2);
  EXPECT_EQ(Lignes(f.DonneesFacture), QStringList{N("Montant théoriquement remboursable par l'AMC = Oui")});
  f.ChargerDonneesFacture(0);
  EXPECT_EQ(Lignes(f.DonneesFacture, 1910), (QStringList{N("Total théoriquement remboursable par l'AMC = Oui"),
                                                         N("Total remboursable par l’AMC = Oui")}));
}

TEST_F(FenetreSTS, UneFormuleADeuxParametres) {
  ControleurFrmSTS& f = Ouvrir({N(kDebut) + N("groupe|3710|2|004|2|01|100|02|200\n"
                                              "groupe|3790|7|ON|ON|ON|ON|ON|ON|ON\n"
                                              "groupe|3760|2|004|Forfait|calcul|2|01|Plafond|N|100|02|Taux|N|200")});
  f.ChargerDonneesFormule(2);
  EXPECT_EQ(Lignes(f.DonneesFormule),
            (QStringList{N("No de formule = Non"), N("Nombre de paramètres = Non"), N("No de paramètre 1 = Non"),
                         N("Plafond = Oui"), N("No de paramètre 2 = Non"), N("Taux = Oui")}));
}

TEST_F(FenetreSTS, UneValeurSaisieEstControlee) {
  ControleurFrmSTS& f = Ouvrir({N(kDebut)});
  LigneDonneeSTS montant;
  LibellesChampSTS({}, 0, 1610, 15, montant);
  const struct {
    const char* saisi;
    const char* garde;
    const char* message;
  } cas[] = {
      {"12,50", "1250", "Ce champ doit contenir une valeur numérique.\r\n\r\nA noter : Les montants doivent être saisis en "
                        "centimes et les taux en centièmes"},
      {"abc", "0", "Ce champ doit contenir une valeur numérique.\r\n\r\nA noter : Les montants doivent être saisis en "
                   "centimes et les taux en centièmes"},
      {"", "0", "Ce champ doit contenir une valeur numérique."},
      {"123456789", "1234567", "La longueur de ce champ est limitée à 7 caractère(s)"},
      {" 42 ", "42", nullptr},
  };
  for (const auto& k : cas) {
    const std::size_t avant = poste->boites.questions().size();
    EXPECT_EQ(f.ControlerSaisieValeur(montant, N(k.saisi)), N(k.garde)) << k.saisi;
    if (k.message) {
      ASSERT_EQ(poste->boites.questions().size(), avant + 1) << k.saisi;
      EXPECT_EQ(poste->boites.questions().back().texte, N(k.message));
    } else {
      EXPECT_EQ(poste->boites.questions().size(), avant);
    }
  }
}

// The AMC total shared over the acts in list order; what they cannot take is said and not kept.
TEST_F(FenetreSTS, LeTotalAMCPartageSurLesActes) {
  for (const auto& [total, premier, second, garde] :
       {std::tuple{"3000", "2000", "1000", "3000"}, std::tuple{"5000", "2000", "2000", "4000"}}) {
    ControleurFrmSTS& f = Ouvrir({N(kDebut) + N("groupe|1910|2|6000|2000|4000|1000|1000")});
    f.ChargerDonneesFacture(0);
    int ligne = -1;
    for (int i = 0; i < f.DonneesFacture.size(); ++i)
      if (f.DonneesFacture[i].numerogroupe == 1910 && f.DonneesFacture[i].numerochamp == 6) ligne = i;
    ASSERT_GE(ligne, 0);
    const std::size_t avant = poste->boites.questions().size();
    f.EcrireLigneGrille(f.DonneesFacture, N(total), ligne);
    const QList<SSVbloc>& s = sts().groupessortieSTS;
    EXPECT_EQ(ChampSTS(s[1], 15), N(premier));
    EXPECT_EQ(ChampSTS(s[2], 15), N(second));
    EXPECT_EQ(ChampSTS(s[3], 6), N(garde));
    EXPECT_EQ(f.DonneesFacture[ligne].valeur, N(garde));
    EXPECT_TRUE(slot(1).rembcompforce && slot(2).rembcompforce);
    EXPECT_EQ(slot(2).forcageAMC.nb, 1);
    EXPECT_FALSE(sts().montantsSTSmodifies);
    EXPECT_EQ(poste->boites.questions().size(), avant + (N(garde) == N(total) ? 0 : 1));
    // An act's amount typed twice: one forcing code, the flag set.
    f.ChargerDonneesFacture(2);
    for (int i = 0; i < f.DonneesFacture.size(); ++i)
      if (f.DonneesFacture[i].numerochamp == 15) {
        f.EcrireLigneGrille(f.DonneesFacture, N("700"), i);
        f.EcrireLigneGrille(f.DonneesFacture, N("800"), i);
      }
    EXPECT_EQ(slot(2).forcageAMC.nb, 1);
    EXPECT_TRUE(sts().montantsSTSmodifies);
    cards::rights::RazDonneesFSE(ctx(), ctx().feuille);
  }
}

// Two invoices: the second one's total goes to its own act, not to the first invoice's.
TEST_F(FenetreSTS, LeTotalAMCDeLaSecondeFactureResteASesActes) {
  PoserActe(*poste, 1, N("V"), "30");
  ctx().feuille.saisiefse[1].couvertureligne.ald = N("1");
  ControleurFrmSTS& f = Ouvrir({N(kDebut) + N("groupe|1910|2|6000|2000|4000|1000|1000"),
                                N("groupe|1450|DEMOSTS|1.00\n"
                                  "groupe|1610|1|||V||3000||||||||1000|500\n"
                                  "groupe|1910|1|3000|1000|2000|500|500")});
  f.ChargerDonneesFacture(0);
  int ligne = -1;
  for (int i = 0; i < f.DonneesFacture.size(); ++i)
    if (f.DonneesFacture[i].numerogroupe == 1910 && f.DonneesFacture[i].numerochamp == 6) ligne = i;
  ASSERT_GE(ligne, 0);
  f.EcrireLigneGrille(f.DonneesFacture, N("1500"), ligne);
  const QList<SSVbloc>& s = sts().groupessortieSTS;
  QStringList parts;
  for (const SSVbloc& g : s)
    if (g.typegroupe == 1610) parts << ChampSTS(g, 4) + u'=' + ChampSTS(g, 15);
  EXPECT_EQ(parts, (QStringList{N("C=500"), N("C=500"), N("V=1500")}));
  EXPECT_FALSE(slot(1).rembcompforce || slot(2).rembcompforce);
  EXPECT_TRUE(slot(3).rembcompforce);
}

TEST_F(FenetreSTS, UneFormuleRemplaceeEnPlace) {
  ControleurFrmSTS& f = Ouvrir({N(kDebut) + N("groupe|3710|2|001|0\n"
                                              "groupe|3790|3|NN|ON|ON\n"
                                              "groupe|3760|2|001|Ticket|TM|0\n"
                                              "groupe|3760||002|Forfait|F|2|01|Plafond|N|100|02|Taux|N|200")});
  caresheet::AjouterValeurPrestation(ctx().feuille.facfse, 2, N("X"));
  const int position = RechercherGroupeSTS(sts().groupessortieSTS, static_cast<int>(sts().groupessortieSTS.size()),
                                           3710, 2, 0);
  ASSERT_GT(position, 0);
  f.modele().definirIndex(N("SSTab1"), 2);
  f.modele().definirIndex(N("ListActes"), 2);
  EXPECT_EQ(f.modele().c(N("ComboFormule")).elements, (QStringList{N("001 - Ticket"), N("002 - Forfait")}));
  EXPECT_EQ(f.modele().c(N("ComboFormule")).index, 0);
  f.modele().definirIndex(N("ComboFormule"), 1);
  const QList<SSVbloc>& s = sts().groupessortieSTS;
  EXPECT_EQ(Champs(s[position - 1]), (QStringList{N("2"), N("002"), N("2"), N("01"), N("100"), N("02"), N("200")}));
  EXPECT_EQ(Champs(s[position]), (QStringList{N("7"), N("NN"), N("ON"), N("ON"), N("NN"), N("OF"), N("NN"), N("OF")}));
  EXPECT_EQ(ChampSTS(s[2], 15), N("0"));
  EXPECT_EQ(slot(2).forcageAMC.nb, 0);
  EXPECT_EQ(f.modele().c(N("calculthe")).texte, N("F"));
  EXPECT_EQ(Lignes(f.DonneesFormule),
            (QStringList{N("No de formule = Non"), N("Nombre de paramètres = Non"), N("Plafond = Oui"), N("Taux = Oui")}));
}

TEST_F(FenetreSTS, LaFormuleParDefautDesActes) {
  const QString reponse = N(kDebut) + N("groupe|3760||001|Ticket|TM|0");
  for (const auto& [reglage, formules] : {std::pair{"001", 2}, std::pair{"1", 0}}) {
    velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"),
                                 std::string("[general]\r\nformuleactedefaut=") + reglage + "\r\n");
    Ouvrir({reponse});
    int n = 0;
    for (const SSVbloc& g : sts().groupessortieSTS) n += g.typegroupe == 3710 && ChampSTS(g, 2) == N("001");
    EXPECT_EQ(n, formules) << reglage;
  }
}

TEST_F(FenetreSTS, RecalculerRevientSurLOngletEtLActe) {
  ControleurFrmSTS& f = Ouvrir({N(kDebut) + N("groupe|3760|2|001|Ticket|TM|0"), N(kDebut)});
  f.modele().definirIndex(N("SSTab1"), 2);
  f.modele().definirIndex(N("ListActes"), 2);
  f.modele().cliquer(N("Command2"));
  EXPECT_EQ(f.ongletSelectionne(), 2);
  EXPECT_EQ(f.acteSelectionne(), 2);
}

// The window offscreen: its close box leaves the sheet as it was; "&Fermer" applies and calls again.
TEST_F(FenetreSTS, LaFenetreFermeeOuAppliquee) {
  slot(1).rembcomp = Euros("3");
  Script({N(kDebut) + N("groupe|3750|1001|Information|2"), N(kDebut)});
  QString motif = N("P");
  qint32 acte = 0;
  // The window the call shows: looked at, then closed by its box.
  ctx().services.facturation.fenetreSTS = ([this](ContexteApplication& x, ServicesAppelSTS& s) {
    ControleurFrmSTS controleur(x, s);
    FrmSTS w(x, controleur);
    w.show();
    EXPECT_TRUE(w.SSTab1->isTabVisible(3));
    EXPECT_EQ(w.SSTab1->currentIndex(), 3);
    EXPECT_EQ(w.GridError->item(0, 1)->text(), N("05/03/2026 - C"));
    EXPECT_EQ(w.ListActes->count(), 3);
    EXPECT_FALSE(w.Command5->isVisibleTo(&w));
    w.close();
  });
  EXPECT_EQ(AppelerSTS(ctx(), services, true, motif, acte, true), 1);
  EXPECT_EQ(slot(1).rembcomp, Euros("3"));
  // "&Fermer": the answer applied, the call made again, the window closed.
  Script({N(kDebut), N("groupe|1450|DEMOSTS|1.00\ngroupe|1610|1|||C||3000||||||||1000|1500")});
  int calculs = 0;
  services.calculerRemboursements = [&calculs] { ++calculs; };
  ctx().services.facturation.fenetreSTS = ([](ContexteApplication& x, ServicesAppelSTS& s) {
    ControleurFrmSTS controleur(x, s);
    FrmSTS w(x, controleur);
    w.show();
    w.Command1->click();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(AppelerSTS(ctx(), services, true, motif, acte, true), 1);
  EXPECT_EQ(slot(1).rembcomp, Euros("15"));
  EXPECT_EQ(calculs, 1);
  // The place was written at each closing.
  EXPECT_GE(LireEntier(ctx().fichierinilocal, "frmSTS", "width", 0), 9300);
}

// In approval mode "S" shows each output group in turn; Cancel stops at the current one.
TEST_F(FenetreSTS, LesGroupesEnSortieEnModeAgrement) {
  ControleurFrmSTS& sans = Ouvrir({N(kDebut)});
  EXPECT_FALSE(sans.modele().c(N("Command3")).visible);
  ctx().parametres.agrementencours = 1;
  ControleurFrmSTS& f = Ouvrir({N(kDebut)});
  ASSERT_TRUE(f.modele().c(N("Command3")).visible);
  const std::size_t avant = poste->boites.questions().size();
  poste->boites.repondre(Dialogues::Ok);
  poste->boites.repondre(Dialogues::Annuler);
  f.modele().cliquer(N("Command3"));
  ASSERT_EQ(poste->boites.questions().size(), avant + 2);
  EXPECT_TRUE(poste->boites.questions().back().texte.startsWith(N("STS - En sortie")));
}

// Clearing act 2 takes its formula and amounts; clearing the invoice leaves the acts alone.
TEST_F(FenetreSTS, EffacerPourUnePrestationOuLaFacture) {
  ControleurFrmSTS& f = Ouvrir({N(kDebut) + N("groupe|3710|2|001|0\ngroupe|3720|021|0")});
  slot(2).rembcompforce = true;
  caresheet::AjouterValeurPrestation(ctx().feuille.facfse, 2, N("1"));
  f.EffacerFormulePrestation(0);
  EXPECT_EQ(ctx().feuille.facfse.FormuleSTSfacture.typegroupe, 0);
  EXPECT_EQ(slot(2).FormuleSTSacte.typegroupe, 3710);
  EXPECT_EQ(slot(2).forcageAMC.nb, 1);
  f.EffacerFormulePrestation(2);
  EXPECT_EQ(slot(2).FormuleSTSacte.typegroupe, 0);
  EXPECT_EQ(slot(2).forcageAMC.nb, 0);
  EXPECT_FALSE(slot(2).rembcompforce);
  EXPECT_EQ(slot(2).rembcomp, Montant());
  EXPECT_EQ(ChampSTS(sts().groupessortieSTS[2], 15), N("0"));
  EXPECT_EQ(RechercherGroupeSTS(sts().groupessortieSTS, static_cast<int>(sts().groupessortieSTS.size()), 3710, 2, 0), 0);
  f.ChargerDonneesFormule(2);
  EXPECT_TRUE(f.DonneesFormule.isEmpty());
}

TEST_F(FenetreSTS, LaPlaceHorsEcranRevientAZero) {
  ControleurFrmSTS& f = Ouvrir({N(kDebut)});
  velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[frmSTS]\r\nleft=50000\r\ntop=200\r\nwidth=100\r\n");
  const ControleurFrmSTS::Place p = f.LirePlace(1024 * 15, 768 * 15);
  EXPECT_EQ(p.gauche, 0);
  EXPECT_EQ(p.haut, 200);
  EXPECT_EQ(p.largeur, 9300);
  EXPECT_EQ(p.hauteur, 6500);
}

}  // namespace

namespace {

// Act 2 may take formula 001 or 002 (two parameters).
QString Formules() {
  return N(kDebut) + N("groupe|3760|2|001|Ticket|TM|0\n"
                       "groupe|3760|2|002|Forfait|F|2|01|Plafond|N|100|02|Taux|N|200");
}

// The window itself on screen, used from the keyboard and the mouse.
class FenetreSTSAuClavier : public FenetreSTS {
 protected:
  // The window on the answer `premiere` of an assistance call (then `suivantes` for the calls it makes).
  FrmSTS& Ouvrir(const QStringList& suivantes = {}, const QString& premiere = Formules()) {
    Script(QStringList{premiere} + suivantes);
    EXPECT_EQ(Appeler(true), 1);
    c = std::make_unique<ControleurFrmSTS>(ctx(), services);
    w = std::make_unique<FrmSTS>(ctx(), *c);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return *w;
  }
  void CliquerOnglet(int i) {
    QTabBar* barre = w->SSTab1->tabBar();
    QTest::mouseClick(barre, Qt::LeftButton, Qt::NoModifier, barre->tabRect(i).center());
    QApplication::processEvents();
  }
  void CliquerActe(int ligne) {
    QListWidget* l = w->ListActes;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(ligne)).center());
    QApplication::processEvents();
  }
  // The calls STS received, in either mode.
  int Appels() const {
    return static_cast<int>(QString::fromStdString(velorand::testing::readFile(ws_.path("log/stsw32-demo.log")))
                                .count(QLatin1String(" motif=")));
  }
  void TearDown() override {
    w.reset();
    c.reset();
    FenetreSTS::TearDown();
  }
  std::unique_ptr<FrmSTS> w;
};

}  // namespace

// Enter presses the focused button and nothing elsewhere; Escape closes nothing.
TEST_F(FenetreSTSAuClavier, EntreeEtEchapSelonLeFocus) {
  const struct {
    const char* nom;
    std::function<QWidget*(FrmSTS&)> cible;
    Qt::Key touche;
    bool ferme;
  } cas[] = {
      {"Escape in the act list", [](FrmSTS& f) -> QWidget* { return f.ListActes; }, Qt::Key_Escape, false},
      {"Escape on Fermer", [](FrmSTS& f) -> QWidget* { return f.Command1; }, Qt::Key_Escape, false},
      {"Enter in the act list", [](FrmSTS& f) -> QWidget* { return f.ListActes; }, Qt::Key_Return, false},
      {"keypad Enter in the grid", [](FrmSTS& f) -> QWidget* { return f.facDBGrid; }, Qt::Key_Enter, false},
      {"Enter on Recalculer", [](FrmSTS& f) -> QWidget* { return f.Command2; }, Qt::Key_Return, false},
      {"Enter on Fermer", [](FrmSTS& f) -> QWidget* { return f.Command1; }, Qt::Key_Return, true},
  };
  for (const auto& k : cas) {
    FrmSTS& f = Ouvrir({Formules(), Formules()});
    const int appels = Appels();
    QWidget* cible = k.cible(f);
    cible->setFocus();
    QTest::keyClick(cible, k.touche);
    QApplication::processEvents();
    EXPECT_EQ(!f.isVisible(), k.ferme) << k.nom;
    // "&Recalculer" and "&Fermer" call STS again; the other keys do not.
    const bool appelle = cible == f.Command1 || cible == f.Command2;
    EXPECT_EQ(Appels() > appels, appelle && k.touche == Qt::Key_Return) << k.nom;
    w.reset();
    c.reset();
  }
}

// The formula tab clicked, act 2 clicked in the list, formula 002 chosen with
// the Down key, its "Plafond" typed into the grid and left for the list.
TEST_F(FenetreSTSAuClavier, UneFormuleChoisieEtSaisieDansLaFenetre) {
  FrmSTS& f = Ouvrir();
  CliquerOnglet(2);
  EXPECT_EQ(c->ongletSelectionne(), 2);
  CliquerActe(2);
  EXPECT_EQ(c->acteSelectionne(), 2);
  ASSERT_TRUE(f.ComboFormule->isVisible());
  EXPECT_EQ(f.ComboFormule->currentText(), QString());
  f.ComboFormule->setFocus();
  int position = 0;
  for (const char* formule : {"001", "002"}) {
    QTest::keyClick(f.ComboFormule, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(f.ComboFormule->currentText().startsWith(N(formule)));
    position = RechercherGroupeSTS(sts().groupessortieSTS, static_cast<int>(sts().groupessortieSTS.size()), 3710, 2, 0);
    ASSERT_GT(position, 0);
    EXPECT_EQ(ChampSTS(sts().groupessortieSTS[position - 1], 2), N(formule));
  }

  // The "Plafond" row's value, typed over and left by a click on the act list.
  QTableView* grille = f.formDBgrid;
  int ligne = -1;
  for (int r = 0; r < grille->model()->rowCount(); ++r)
    if (grille->model()->index(r, 1).data().toString() == N("Plafond")) ligne = r;
  ASSERT_GE(ligne, 0);
  const QModelIndex valeur = grille->model()->index(ligne, 3);
  grille->setFocus();
  grille->setCurrentIndex(valeur);
  // The first key opens the cell's editor, which takes the others.
  velorand::testing::Frapper(grille, N("2"));
  QApplication::processEvents();
  ASSERT_NE(QApplication::focusWidget(), grille);
  velorand::testing::Frapper(QApplication::focusWidget(), N("50"));
  CliquerActe(2);
  EXPECT_EQ(ChampSTS(sts().groupessortieSTS[position - 1], 5), N("250"));
  EXPECT_EQ(grille->model()->index(ligne, 3).data().toString(), N("250"));
}

// Act 2's theoretical AMC amount typed with a comma in the invoice grid and
// validated by Enter: the digits kept after the numeric message, written into
// its 1610 and forcing the act; typed again, still one forcing code. A "Non"
// row opens no editor.
TEST_F(FenetreSTSAuClavier, UnMontantAMCTapeDansLaGrilleForceLActe) {
  // Act 2's 1610 with its 3790: field 15 alone can be changed.
  FrmSTS& f = Ouvrir({}, N(kDebut) + N("groupe|3790|15|ON|ON|ON|ON|ON|ON|ON|ON|ON|ON|ON|ON|ON|ON|OF"));
  CliquerOnglet(1);
  CliquerActe(2);
  QTableView* grille = f.facDBGrid;
  int montant = -1, fige = -1;
  for (int r = 0; r < grille->model()->rowCount(); ++r) {
    const QString champ = grille->model()->index(r, 1).data().toString();
    const QString mod = grille->model()->index(r, 2).data().toString();
    if (champ == N("Montant théoriquement remboursable par l'AMC")) {
      montant = r;
    } else if (mod == N("Non") && fige < 0) {
      fige = r;
    }
  }
  ASSERT_GE(montant, 0);
  ASSERT_GE(fige, 0);
  const int position = RechercherGroupeSTS(sts().groupessortieSTS, static_cast<int>(sts().groupessortieSTS.size()),
                                           1610, 2, 0);
  ASSERT_GT(position, 0);
  const QString numerique = N("Ce champ doit contenir une valeur numérique.\r\n\r\nA noter : Les montants doivent être "
                              "saisis en centimes et les taux en centièmes");
  for (const auto& [tape, garde, message] :
       {std::tuple{"12,50", "1250", true}, std::tuple{"800", "800", false}}) {
    const std::size_t avant = poste->boites.questions().size();
    grille->setFocus();
    grille->setCurrentIndex(grille->model()->index(montant, 3));
    const QString texte = N(tape);
    // The first key opens the cell's editor, which takes the others.
    velorand::testing::Frapper(grille, texte.left(1));
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), grille);
    velorand::testing::Frapper(QApplication::focusWidget(), texte.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ChampSTS(sts().groupessortieSTS[position - 1], 15), N(garde)) << tape;
    EXPECT_EQ(grille->model()->index(montant, 3).data().toString(), N(garde)) << tape;
    ASSERT_EQ(poste->boites.questions().size(), avant + (message ? 1 : 0)) << tape;
    if (message) {
      EXPECT_EQ(poste->boites.questions().back().texte, numerique);
    }
    EXPECT_EQ(slot(2).forcageAMC.nb, 1) << tape;
    EXPECT_TRUE(slot(2).rembcompforce);
    EXPECT_FALSE(slot(1).rembcompforce);
    EXPECT_TRUE(sts().montantsSTSmodifies);
  }
  // A row shown "Non": typing there changes nothing.
  const QString avant = grille->model()->index(fige, 3).data().toString();
  grille->setFocus();
  grille->setCurrentIndex(grille->model()->index(fige, 3));
  velorand::testing::Frapper(grille, N("9"));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), grille);
  EXPECT_EQ(grille->model()->index(fige, 3).data().toString(), avant);
}
