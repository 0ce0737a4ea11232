// The personal act lists on a new demo workspace, reached through the main
// window as the program wires it (offscreen, the simulated reader): Fonction ›
// "&Liste des actes personnels" (F7) opens ListeActes and Escape leaves the
// line as it was; a right click on the first act box opens it over that line,
// a right click on a personal act takes it and the form binds the line;
// Paramètres › Tarifs personnels › "Paramétrage de la liste des actes
// personnels" opens paramListeActes.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "shell/fenetres/menu_principal.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

namespace {

using namespace velorand;

using essai::Repondre;

TEST(ListeActesFenetre, MenuClicDroitEtReglages) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nNon\n"));
  ContexteApplication* ctx = p.ctx.get();
  shell::FrmMain* frm = p.frm;
  auto questions = [&] { return p.questions(); };

  // F7: the window over the line in entry; Escape is "&Annuler".
  QAction* f7 = frm->menu().entree(N("mnuActesPersos"));
  ASSERT_TRUE(f7 && f7->isEnabled() && f7->isVisible());
  EXPECT_EQ(f7->shortcut(), QKeySequence(Qt::Key_F7));
  ctx->feuille.saisiefse[0].prestasaisie = N("C");
  QString titre;
  EXPECT_TRUE(Repondre(N("ListeActes"), [&] { f7->trigger(); }, [&](QWidget* f) {
    titre = f->windowTitle();
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f, &echap);
  })) << questions();
  EXPECT_EQ(titre, N("Liste des actes personnels"));
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, N("C"));
  ctx->feuille.saisiefse[0].prestasaisie.clear();

  // The right button on the first act box: a personal act taken by the right button, the line bound.
  auto* feuille = p.fenetres->formsoin();
  ASSERT_NE(feuille, nullptr);
  QString pris;
  EXPECT_TRUE(Repondre(N("ListeActes"), [&] { feuille->controleur().cp_MouseDown(0, caresheet::boutons::Droit); },
                       [&](QWidget* f) {
                         auto* onglets = f->findChild<QTabBar*>();
                         ASSERT_NE(onglets, nullptr);
                         emit onglets->tabBarClicked(0);
                         auto* g = f->findChild<QTableWidget*>(N("fgperso"));
                         ASSERT_NE(g, nullptr);
                         ASSERT_GT(g->rowCount(), 0);
                         pris = g->item(0, 1)->text();
                         const QPoint centre = g->visualItemRect(g->item(0, 1)).center();
                         QMouseEvent appui(QEvent::MouseButtonPress, centre, g->viewport()->mapToGlobal(centre),
                                           Qt::RightButton, Qt::RightButton, Qt::NoModifier);
                         QApplication::sendEvent(g->viewport(), &appui);
                       }))
      << questions();
  ASSERT_FALSE(pris.isEmpty()) << "the demo workspace lists no personal act";
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, pris);
  EXPECT_NE(ctx->feuille.saisiefse[0].prestfac[0], 0);

  // The list settings from the parameters menu.
  QAction* parametrage = frm->menu().entree(N("mnuparlistepreso"));
  ASSERT_TRUE(parametrage && parametrage->isEnabled());
  EXPECT_TRUE(Repondre(N("paramListeActes"), [&] { parametrage->trigger(); }, [&](QWidget* f) {
    QTimer::singleShot(0, f->findChild<QPushButton*>(N("Command1")), &QPushButton::click);
  })) << questions();
}

}  // namespace
