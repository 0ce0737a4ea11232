// The personal act list ListeActes on small fixtures: its controller driven
// through its model (the cases as a table where they are alike), and its
// window under QT_QPA_PLATFORM=offscreen for the keys the window handles.
#include "acts/fenetres/controleur_liste_actes.h"
#include "acts/fenetres/liste_actes_qt.h"

#include "acts/personnels/tests/personnels_test.h"
#include "caresheet/saisie_actes.h"
#include "common/profil.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Drives the personal act list from a care sheet line to the text written back to it. A controller
// opens on a line, picks in the grids extend tbSaisie and record prices, and closing either
// validates, which writes prestasaisie, or cancels, which drops the picks. The tab is kept in the
// local settings file, so a controller opened later in a test starts from what the previous one
// left. FenetresNotees replaces the secondary windows: it counts the calls and answers a
// description request with a prepared reply.
class FenetresNotees : public FenetresListeActes {
 public:
  void ParametrerListe() override { ++parametrages; }
  void RecopierActes() override { ++recopies; }
  // Returns reponse as it stands, which is nullopt until a test sets it; a test recording an entry
  // must do so before the click.
  std::optional<QString> SaisirDescription(const QString& proposition) override {
    propositions << proposition;
    return reponse;
  }
  int parametrages = 0, recopies = 0;
  QStringList propositions;
  std::optional<QString> reponse;
};

class EssaiListeActes : public AvecActesPersonnels {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecActesPersonnels::SetUp();
    Ouvrir(data::Moteur::SQLite);
    // Inserted out of order on purpose for the rows used below: the list shows B at row 0, XXA at
    // 1 and XY at 2. Only the first pair names its type; the other braces take theirs from it.
    for (const auto& [code, prix] : {std::pair{"XXA", 12.0}, {"B", 3.0}, {"XY", 25.0}})
      sql(N("insert into saisie_actes (specialite, acte_saisi, acte, prix_acte, pasliste) values ('1', ?, ?, ?, 0)"),
          {N(code), N(code), prix});
    sql(
        N("insert into saisie_actes (specialite, acte_saisi, acte, prix_acte, pasliste) values ('1', 'FERIE', 'F', 19, "
          "0)"));
    tarif(20, N("AAAA001"), 12.83);  // the reference price
    tarif(20, N("GGGG007"), 30.00);  // above 28.80
    tarif(20, N("ZZZZ999"), 15.00);  // unknown to the reference
    tarif(20, N("FFFF006"), 20.00);  // below 30.00
  }
  // fermer is set before Load and counts into the fixture, so fermetures adds up the closings of
  // all the controllers a test opens this way. The caller owns the controller and must keep it
  // while using references to its model.
  std::unique_ptr<ControleurListeActes> ouvrir(int l = 0, bool ame = false) {
    auto c = std::make_unique<ControleurListeActes>(*ctx, l, ame, &fenetres);
    c->fermer = [this] { ++fermetures; };
    EXPECT_TRUE(c->Load());
    return c;
  }
  QString t(ControleurListeActes& c, const char* nom) { return c.modele().c(N(nom)).texte; }
  FenetresNotees fenetres;
  int fermetures = 0;
};

TEST_F(EssaiListeActes, UneLigneEnErreurSOuvreAvecSaPlageCherchee) {
  ligne(0, N("C+XX"), {});
  // Position 3, counted from 1, is where XX starts in "C+XX". The faulty part goes to the search
  // box and the rest, without its "+", to the entry box.
  ctx->feuille.saisieactes.ErreursSaisie = {sheet::ErreurSaisie{3, 4}};
  auto c = ouvrir();
  EXPECT_EQ(t(*c, "tbRecherche"), N("XX"));
  EXPECT_EQ(t(*c, "tbSaisie"), N("C"));
  // Opening only starts the timer; the search itself runs at the tick, which the test calls
  // directly instead of waiting. XX then stops on XXA, the first code that begins with it.
  ASSERT_TRUE(c->modele().minuterie);
  c->Timer1_Timer();
  const GrilleListe& g = c->modele().fgperso;
  EXPECT_TRUE(g.selectionnee());
  EXPECT_EQ(g.texte(g.row, 1), N("XXA"));
  EXPECT_TRUE(c->modele().c(N("lblentree")).visible);
  EXPECT_FALSE(c->modele().minuterie);  // one tick per start
  // FERIE is never listed.
  for (const QStringList& r : g.cellules) EXPECT_NE(r.value(1), N("FERIE"));
}

TEST_F(EssaiListeActes, GauchePuisDroitePrend) {
  ligne(0, N("C+"), {});
  auto c = ouvrir();
  EXPECT_EQ(t(*c, "tbSaisie"), N("C"));
  // The second argument is the button: 1 adds the act and keeps the list open, 2 adds it and
  // validates. "C+" opens as "C", becomes "C+B" with row 0, then "C+B+XY" with row 2.
  c->Grille_MouseDown(0, 1);
  EXPECT_FALSE(c->fermee());
  EXPECT_EQ(t(*c, "tbSaisie"), N("C+B"));
  c->Grille_MouseDown(2, 2);
  EXPECT_TRUE(c->fermee());
  EXPECT_TRUE(c->validee());
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, N("C+B+XY"));
  EXPECT_EQ(fermetures, 1);
}

TEST_F(EssaiListeActes, UneListeVideAUneLigneVide) {
  sql(N("delete from saisie_actes"));
  ligne(0, N("C"), {});
  auto c = ouvrir();
  // With no act left the grid still has one blank row. Picking it adds the separator and an empty
  // code, hence "C+".
  ASSERT_EQ(c->modele().fgperso.lignes(), 1);
  c->Grille_MouseDown(0, 1);
  EXPECT_EQ(t(*c, "tbSaisie"), N("C+"));
}

TEST_F(EssaiListeActes, MarqueursCcamEtPrixEnregistres) {
  ligne(0, N(""), {});
  auto c = ouvrir();
  c->ChoisirOnglet(2);
  const GrilleListe& g = c->modele().fgccam;
  // One row per possible comparison with the reference. centimesPris is the price recorded by a
  // pick: 0 when the tariff equals the reference, otherwise the tariff itself, so 20,00 € gives
  // 2000.
  struct Cas {
    const char* code;
    const char* texte;
    qint32 fond;
    qint64 centimesPris;
  };
  const Cas cas[] = {
      {"AAAA001", "12,83 € (= )", FondVertClair, 0},
      {"FFFF006", "20,00 € (- )", FondRose, 2000},
      {"GGGG007", "30,00 € (+ )", FondRose, 3000},
      {"ZZZZ999", "15,00 € (? )", FondRouge, 1500},
  };
  // Checked first because the loop indexes the grid by the position in the table; the list is in
  // code order, as the table is.
  ASSERT_EQ(g.lignes(), 4);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(g.texte(r, 1), N(cas[r].code));
    EXPECT_EQ(g.texte(r, 2), N(cas[r].texte));
    EXPECT_EQ(g.fonds[r], cas[r].fond) << cas[r].code;
    EXPECT_EQ(g.texte(r, 0), N("Lib ") + N(cas[r].code));
    // Each turn picks its own row, so last() is the price just recorded, and the codes pile up in
    // tbSaisie for the check after the loop.
    c->Grille_MouseDown(r, 1);
    const auto& prix = ctx->feuille.saisieactes.SP_PrixPresta;
    EXPECT_EQ(prix.last().actepresta, N(cas[r].code));
    EXPECT_EQ(prix.last().prixpresta, Montant::DepuisCentimes(cas[r].centimesPris).valeur()) << cas[r].code;
  }
  EXPECT_EQ(t(*c, "tbSaisie"), N("AAAA001+FFFF006+GGGG007+ZZZZ999"));
  // Cancelled: the prices picked go, the line keeps its text.
  c->Command2_Click();
  // One entry was there before the picks; the four added by the loop are gone.
  EXPECT_EQ(ctx->feuille.saisieactes.SP_PrixPresta.size(), 1);
  EXPECT_TRUE(ctx->feuille.saisiefse[0].prestasaisie.isEmpty());
}

TEST_F(EssaiListeActes, UnPrixDeReferenceChangeEstMarque) {
  // The reference's price of FFFF006 changed to 15.00 since 2024: the answer carries a 3130.
  velorand::testing::writeFile(ws_.path("srt/modifref.srt"), "modification|CCAM-37|20240101|1500|FFFF006|1|0\n");
  // Loaded again after the modification file is written and before the list opens, so that the
  // prices are compared with the changed reference.
  Referentiel(kReferentielPersonnels);
  ligne(0, N(""), {});
  auto c = ouvrir();
  c->ChoisirOnglet(2);
  const GrilleListe& g = c->modele().fgccam;
  ASSERT_EQ(g.texte(1, 1), N("FFFF006"));
  // Against 15,00 the tariff of 20,00 is now above, hence "+" where the unchanged reference of
  // 30,00 gave "-". The "!" replaces the blank to signal the changed price.
  EXPECT_EQ(g.texte(1, 2), N("20,00 € (+!)"));
  EXPECT_EQ(g.fonds[1], FondRose);
}

TEST_F(EssaiListeActes, TouchesDeLaZoneDeRecherche) {
  ligne(0, N("C"), {});
  auto c = ouvrir();
  const GrilleListe& g = c->modele().fgperso;
  // Home or End then Enter takes nothing.
  for (int touche : {touchesliste::Debut, touchesliste::Fin}) {
    c->tbRecherche_KeyDown(touche);
    EXPECT_FALSE(g.selectionnee());
    // Without a selected row, Enter neither adds an act nor closes the list.
    c->tbRecherche_KeyDown(touchesliste::Entree);
    EXPECT_FALSE(c->fermee());
    EXPECT_EQ(t(*c, "tbSaisie"), N("C"));
  }
  // Down after End selects row 0; Down again row 1; Up on row 0 stays.
  c->tbRecherche_KeyDown(touchesliste::Bas);
  EXPECT_TRUE(g.selectionnee());
  EXPECT_EQ(g.row, 0);
  c->tbRecherche_KeyDown(touchesliste::Bas);
  EXPECT_EQ(g.row, 1);
  c->tbRecherche_KeyDown(touchesliste::Haut);
  c->tbRecherche_KeyDown(touchesliste::Haut);
  EXPECT_EQ(g.row, 0);
  // Alt+C: the CCAM tab.
  c->tbRecherche_KeyDown('C', true);
  EXPECT_EQ(c->modele().onglet, 2);
  EXPECT_TRUE(c->modele().minuterie);
  // Back on the personal list, Enter takes row 0, which is B, and validates as a right click
  // would.
  c->tbRecherche_KeyDown('P', true);
  c->tbRecherche_KeyDown(touchesliste::Entree);
  EXPECT_TRUE(c->fermee());
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, N("C+B"));
}

TEST_F(EssaiListeActes, SaisiesEnregistreesMemoriseesAppliqueesEtSupprimees) {
  ngap(3, N("C"), 2500);
  ngap(7, N("K"), 2100);
  // The line refers to acts 3 and 7 set just above; their prices, 25,00 and 21,00, make the 46,00
  // of the proposed description.
  ligne(0, N("C+K"), {3, 7});
  auto c = ouvrir();
  c->ChoisirOnglet(3);
  EXPECT_TRUE(c->modele().c(N("Command1")).actif);
  EXPECT_EQ(c->modele().legende(N("Command1")), N("&Enregistrer cette saisie"));
  fenetres.reponse = N("Consultation et K");
  c->Command1_Click();
  EXPECT_EQ(fenetres.propositions, QStringList{N("C+K (46,00)")});
  // The recording restores the tab saved at the last close.
  EXPECT_EQ(c->modele().onglet, 1);
  // Chosen again because the recording has left the list on tab 1.
  c->ChoisirOnglet(3);
  const GrilleListe& g = c->modele().fgsaisies;
  ASSERT_EQ(g.texte(0, 1), N("Consultation et K"));
  // Answering No to the deletion keeps the entry.
  c->Grille_MouseDown(0, 1);
  // Picking a recorded entry puts its text in the entry box and enables Command4, the deletion.
  EXPECT_EQ(t(*c, "tbSaisie"), N("C+K"));
  EXPECT_TRUE(c->modele().c(N("Command4")).actif);
  // The answer is queued before the click, since the question is asked and answered inside it.
  boites.repondre(Dialogues::Non);
  c->Command4_Click();
  // Disabled even after a No: an entry must be picked again before another deletion.
  EXPECT_FALSE(c->modele().c(N("Command4")).actif);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Saisie")), 1);
  EXPECT_EQ(Boites().value(0), N("Velorand|Voulez-vous vraiment supprimer la saisie\r\n'Consultation et K' ?"));
  // Enter on tab 3 applies the current row onto another line.
  c->Command2_Click();
  auto d = ouvrir(4);
  EXPECT_EQ(d->modele().onglet, 3);  // the tab kept at the last close
  // No click on the grid is needed here, unlike for the deletion: Enter uses the row that is
  // current when the list opens.
  d->tbRecherche_KeyDown(touchesliste::Entree);
  EXPECT_TRUE(d->fermee());
  EXPECT_EQ(ctx->feuille.saisiefse[4].prestasaisie, N("C+K"));
  EXPECT_EQ(ctx->feuille.saisiefse[4].prestfac[0], 1);
  // Yes deletes it with its lines.
  auto e = ouvrir(4);
  e->Grille_MouseDown(0, 1);
  boites.repondre(Dialogues::Oui);
  e->Command4_Click();
  // Both tables are counted, as a recorded entry is spread over a header and its lines.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Saisie")), 0);
  EXPECT_EQ(compter(N("select count(*) from CCAM_SaisieLigne")), 0);
}

TEST_F(EssaiListeActes, OngletEtTailleGardesMaisPasLOngletPlus) {
  ligne(0, N(""), {});
  auto c = ouvrir();
  // Smaller than the minimum, so the size is raised to 5600 by 4560 and the controls are placed
  // from the raised size: tbSaisie ends at 60 + 5245 = 5305, which would not fit in 4000.
  c->Resize(4000, 3000);
  EXPECT_EQ(c->modele().largeur, 5600);
  EXPECT_EQ(c->modele().hauteur, 4560);
  EXPECT_EQ(c->modele().places.value(N("tbSaisie")), QRect(60, 3420, 5245, 285));
  c->ChoisirOnglet(4);
  EXPECT_TRUE(c->modele().c(N("recupperso")).visible);
  EXPECT_FALSE(c->modele().c(N("tbSaisie")).visible);
  c->recupperso_Click();
  EXPECT_EQ(fenetres.recopies, 1);
  // The tab is stored as 4 all the same; it is the next opening that falls back to tab 1.
  EXPECT_EQ(LireEntier(ctx->fichierinilocal, "ListeActes", "tabstrip", 0), 4);
  auto d = ouvrir();
  EXPECT_EQ(d->modele().onglet, 1);
  // Tab 1's button opens the settings and reloads the list.
  sql(N("update saisie_actes set pasliste = 1 where acte_saisi = 'B'"));
  d->Command1_Click();
  EXPECT_EQ(fenetres.parametrages, 1);
  EXPECT_EQ(d->modele().fgperso.lignes(), 2);
}

TEST_F(EssaiListeActes, EchapDansLaFenetreVautOk) {
  ligne(0, N("C"), {});
  // No secondary windows are given: this test uses none of the buttons that open one.
  ControleurListeActes c(*ctx, 0, false, nullptr);
  FenetreListeActes f(*ctx, c);
  ASSERT_TRUE(c.Load());
  f.show();
  c.ChoisirOnglet(2);
  QTableWidget* g = f.grille(2);
  ASSERT_TRUE(g->isVisible());
  // The position is computed once the window is shown and its tab chosen, on an item laid out in
  // view. Row 1 of the CCAM tab is FFFF006.
  const QPoint centre = g->visualItemRect(g->item(1, 1)).center();
  QMouseEvent appui(QEvent::MouseButtonPress, centre, g->viewport()->mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Sent to the viewport, which is where a Qt item view receives its mouse events, and in whose
  // coordinates the position is given.
  QApplication::sendEvent(g->viewport(), &appui);
  EXPECT_EQ(c.modele().c(N("tbSaisie")).texte, N("C+FFFF006"));
  EXPECT_EQ(ctx->feuille.saisieactes.SP_PrixPresta.size(), 2);
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&f, &echap);
  EXPECT_TRUE(c.fermee());
  EXPECT_TRUE(c.validee());
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, N("C+FFFF006"));
  // Still two entries, the initial one and the pick: Escape validates, whereas Command2 would have
  // dropped the picked price.
  EXPECT_EQ(ctx->feuille.saisieactes.SP_PrixPresta.size(), 2);
  // Typing in the search box: upper case, searched at the tick.
  ControleurListeActes c2(*ctx, 0, false, nullptr);
  FenetreListeActes f2(*ctx, c2);
  ASSERT_TRUE(c2.Load());
  EXPECT_EQ(c2.modele().onglet, 2);  // the tab of the last close
  c2.ChoisirOnglet(1);
  auto* recherche = qobject_cast<QLineEdit*>(f2.widget(N("tbRecherche")));
  for (const QChar ch : N("xy")) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(recherche, &k);
  }
  EXPECT_EQ(c2.modele().c(N("tbRecherche")).texte, N("XY"));
  // The Qt timer is running, but no event loop turns here to deliver its tick, so the test calls
  // it.
  EXPECT_TRUE(f2.minuterie().isActive());
  c2.Timer1_Timer();
  EXPECT_EQ(c2.modele().fgperso.texte(c2.modele().fgperso.row, 1), N("XY"));
}

TEST_F(EssaiListeActes, LeDoubleClicDeLaZoneDeSaisieVideLaFactureEnModeAgrementSeulement) {
  int vidages = 0;
  // The real service is replaced by a counter held by reference; it is declared first so that it
  // outlives the window.
  ctx->services.actes.vidageMemoireListe = [&vidages](ContexteApplication&) { ++vidages; };
  ligne(0, N("C"), {});
  ControleurListeActes c(*ctx, 0, false, nullptr);
  FenetreListeActes f(*ctx, c);
  ASSERT_TRUE(c.Load());
  f.show();
  QWidget* saisie = f.widget(N("tbSaisie"));
  auto doubleClic = [saisie] {
    QMouseEvent d(QEvent::MouseButtonDblClick, QPointF(2, 2), saisie->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(saisie, &d);
  };
  // The approval mode as loaded at start-up: the settings file is not read again.
  EcrireTexte(ctx->fichierinilocal, "general", "encoursagrement", N("1"));
  // Only the file has changed at this point; the value in memory has not, so the double click
  // empties nothing.
  doubleClic();
  EXPECT_EQ(vidages, 0);
  // Setting the value in memory is enough: the same double click on the same window now calls the
  // service once.
  ctx->parametres.agrementencours = 1;
  doubleClic();
  EXPECT_EQ(vidages, 1);
}

}  // namespace
