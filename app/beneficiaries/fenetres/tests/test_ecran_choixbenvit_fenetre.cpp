// The real beneficiary choice window on the screens a practice has (1024 ×
// 768, 1366 × 768), the program's fitting on: it lies inside the screen's
// free area and each of its buttons shows whole there (OK, Annuler, INS-C,
// the "Forcer …" ones, those of the complementary frame): none behind a
// scroll bar or past the screen's edge.

#include "choixbenvit_fenetre_test.h"

#include "common/ajustement_ecran.h"
#include "velorand_ecran_essai.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

using namespace velorand;
using namespace velorand::beneficiaries;

namespace {

class EcranChoixBenvit : public ::testing::TestWithParam<QSize> {};

TEST_P(EcranChoixBenvit, ChaqueBoutonEstEnVue) {
  const QSize ecran = GetParam();
  if (velorand::testing::RejoueSurUnEcran(ecran.width(), ecran.height())) return;
  velorand::testing::ApplicationTests();
  InstallerAjustementEcran();
  test::ChoixBenvitOuvert choix;
  FenetreChoixBenvit& fenetre = choix.fenetre;
  fenetre.show();
  QApplication::processEvents();
  const QRect zone = fenetre.screen()->availableGeometry();
  ASSERT_EQ(zone.size(), ecran) << "the test's screen";
  EXPECT_TRUE(zone.contains(fenetre.frameGeometry()))
      << fenetre.frameGeometry().width() << " × " << fenetre.frameGeometry().height();
  int vus = 0;
  for (QPushButton* b : fenetre.findChildren<QPushButton*>()) {
    if (!b->isVisible()) continue;
    ++vus;
    const std::string nom = (b->objectName() + QStringLiteral(" « ") + b->text() + QStringLiteral(" »")).toStdString();
    EXPECT_TRUE(zone.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << nom;
    EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << nom << " cut or behind a scroll bar";
  }
  EXPECT_GE(vus, 6);
}

INSTANTIATE_TEST_SUITE_P(Tailles, EcranChoixBenvit, ::testing::Values(QSize(1024, 768), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                           return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

}  // namespace
