// "Table nationale de Biologie" is a biologist's entry: on the demo workspace,
// whose card is a general practitioner's (speciality 01), the Paramètres menu
// no longer offers it once the card's act list is loaded.
#include "programme_demo.h"

#include "shell/fenetres/menu_principal.h"

#include <QAction>
#include <QMenu>

namespace {

using namespace velorand;

TEST(MenuBiologie, CachePourUnGeneraliste) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nNon\n"));
  QAction* tnatb = p.frm->menu().entree(QStringLiteral("tnatb"));
  QAction* parametres = p.frm->menu().entree(QStringLiteral("parametres"));
  ASSERT_TRUE(tnatb && parametres && parametres->menu());
  EXPECT_TRUE(p.ctx->feuille.biologiemasquee);

  emit parametres->menu()->aboutToShow();
  EXPECT_FALSE(tnatb->isVisible());
  // The neighbouring entries stay.
  EXPECT_TRUE(p.frm->menu().entree(QStringLiteral("tarperso"))->isVisible());
}

}  // namespace
