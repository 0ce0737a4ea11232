// Paramètres › "&Lecteur SESAM-Vitale..." opens the reader settings form;
// its TLA tab shows only while [general] TLA is set.
#include "fenetre_principale_test.h"

#include "tla/fenetres/lecteur_qt.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class MenuLecteur : public FenetreTest {};

TEST_F(MenuLecteur, OuvreLeParametrageDuLecteur) {
  FrmMain& f = creer();
  EXPECT_TRUE(f.menu().branche(QStringLiteral("loadlect")));
  ctx->parametres.tlaactif = true;
  bool vu = false;
  int essais = 0;
  // The form reads the reader while it loads (and lets events run then):
  // it is answered once it is the modal window, tried again for a bounded while.
  std::function<void()> repondre = [&] {
    auto* l = dynamic_cast<tla::FenLecteur*>(QApplication::activeModalWidget());
    if (l == nullptr) {
      if (++essais < 200) QTimer::singleShot(10, repondre);
      return;
    }
    vu = l->SSTab1->isTabVisible(1) && l->windowTitle() == QStringLiteral("Paramétrage du lecteur SESAM-Vitale");
    l->Command1->click();
  };
  QTimer::singleShot(0, repondre);
  ASSERT_TRUE(f.menu().entree(QStringLiteral("loadlect"))->isEnabled());
  f.menu().entree(QStringLiteral("loadlect"))->trigger();
  EXPECT_TRUE(vu);
}

}  // namespace
