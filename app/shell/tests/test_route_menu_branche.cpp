// The main menu as the program shows it on a new demo workspace, the
// practitioner logged in by the card: every visible entry either runs a
// connected command or is one the menu's tree marks as running nothing; a
// command entry hidden now (shown on some setting) is connected all the same.
#include "programme_demo.h"

#include "shell/fenetres/menu_principal.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>

namespace {

using namespace velorand;

struct EntreesSansCommande {
  QStringList visibles;
  QStringList masquees;
};

// Walks the tree below `actions`; `chemin` names the way to an entry for the failure's message.
void Parcourir(const shell::MenuPrincipal& menu, const QList<QAction*>& actions, const QString& chemin, bool visible,
               EntreesSansCommande& r) {
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    const bool vu = visible && a->isVisible();
    const QString ici = chemin + QStringLiteral(" > ") + a->text() + QStringLiteral(" (") + a->objectName() + QLatin1Char(')');
    if (a->menu()) {
      Parcourir(menu, a->menu()->actions(), ici, vu, r);
      continue;
    }
    if (menu.entree(a->objectName()) != a) {
      ADD_FAILURE() << "entrée inconnue du menu : " << ici.toStdString();
      continue;
    }
    if (menu.branche(a->objectName()) || menu.sansCommande(a->objectName())) continue;
    (vu ? r.visibles : r.masquees) << ici;
  }
}

TEST(RouteMenuBranche, ChaqueEntreeVisibleLanceUneCommandeOuNeFaitRien) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
  const shell::MenuPrincipal& menu = demo.frm->menu();
  EntreesSansCommande r;
  Parcourir(menu, demo.frm->menuBar()->actions(), QStringLiteral("Menu"), true, r);
  EXPECT_TRUE(r.visibles.isEmpty()) << "entrées visibles sans commande :\n" << r.visibles.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(r.masquees.isEmpty()) << "entrées masquées sans commande :\n" << r.masquees.join(QLatin1Char('\n')).toStdString();
  // The walk reaches the whole tree, the top-level "&v" entry included.
  EXPECT_TRUE(menu.branche(QStringLiteral("versionvl")));
  EXPECT_TRUE(menu.branche(QStringLiteral("nenuclpb"), 2));
  EXPECT_TRUE(menu.sansCommande(QStringLiteral("mnuDevEC")));
}

// A command table's row must name a command entry of the menu: a misspelt
// name, or an entry that runs nothing, stops the window instead of leaving
// the command silently unconnected.
TEST(RouteMenuBranche, UneCommandeSansEntreeEstUneFauteDeCablage) {
  QMainWindow w;
  shell::MenuPrincipal menu(w.menuBar());
  int lancees = 0;
  menu.brancher({{QStringLiteral("mnuHelpAbout"), [&] { ++lancees; }}, {QStringLiteral("nenuclpb"), [&] { ++lancees; }, 2}});
  EXPECT_TRUE(menu.branche(QStringLiteral("mnuHelpAbout")));
  menu.entree(QStringLiteral("nenuclpb"), 2)->trigger();
  EXPECT_EQ(lancees, 1);
  for (const shell::CommandeMenu& faute : {shell::CommandeMenu{QStringLiteral("mnuHelpAbuot"), [] {}},
                                           shell::CommandeMenu{QStringLiteral("mnuDevEC"), [] {}},
                                           shell::CommandeMenu{QStringLiteral("nenuclpb"), [] {}, 7}}) {
    SCOPED_TRACE(faute.nom.toStdString());
    EXPECT_THROW(menu.brancher(QList<shell::CommandeMenu>{faute}), std::logic_error);
  }
}

}  // namespace
