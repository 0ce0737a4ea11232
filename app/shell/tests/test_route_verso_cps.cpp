// The practitioner card's poll brings the care sheet back to its acts, on a
// new demo workspace as the program runs it: the insured side shown ("Afficher
// assuré(e)"), the next tick of the CPS timer shows the acts again.
#include "programme_demo.h"

#include "shell/fenetres/minuteries.h"
#include "velorand/utf8_qt.h"

namespace {

using namespace velorand;

TEST(RouteVersoCPS, LaScrutationRameneLesActes) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  QWidget* actes = fs.fenetre()->controle(N("SSPanelverso"));
  QWidget* assure = fs.fenetre()->controle(N("SSPanelrecto"));
  ASSERT_TRUE(actes && assure);
  fs.controleur().btrecto_Click();
  QApplication::processEvents();
  ASSERT_TRUE(fs.modele().c(N("btverso")).visible);
  ASSERT_TRUE(assure->isVisible());

  p.frm->minuteries().timercps_Timer();
  QApplication::processEvents();
  EXPECT_FALSE(fs.modele().c(N("btverso")).visible);
  EXPECT_TRUE(fs.modele().c(N("btrecto")).visible);
  EXPECT_FALSE(fs.CoteAssure());
  EXPECT_TRUE(actes->isVisible());
  EXPECT_FALSE(assure->isVisible());
  // The card in the reader is the same: still the practitioner billing.
  EXPECT_TRUE(p.ctx->cartes.codeporteurvalide);
}

}  // namespace
