// Windows on a small screen, as the program opens them on the demo workspace
// (the offscreen screen, smaller than the tallest dialogs): Affichage ›
// "&Options..." fits the screen's free area, its content scrolls, and its OK,
// Annuler and Appliquer stay in view.
#include "programme_demo.h"

#include "settings/fenetres/frmoptions.h"
#include "velorand/utf8_qt.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace {

using namespace velorand;

TEST(RouteTailleFenetres, OptionsTientDansLEcranEtSesBoutonsRestentEnVue) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
  bool vue = false;
  const bool ouverte = essai::Repondre(N("frmOptions"), [&] { demo.frm->menu().entree(N("mnuViewOptions"))->trigger(); },
                                       [&](QWidget* w) {
    auto* o = qobject_cast<settings::FrmOptions*>(w);
    ASSERT_NE(o, nullptr);
    vue = true;
    const QRect zone = o->screen()->availableGeometry();
    EXPECT_TRUE(zone.contains(o->frameGeometry())) << "fenêtre " << o->frameGeometry().height() << " px, écran "
                                                   << zone.height() << " px";
    // The content taller than the screen scrolls; the three buttons are not in it.
    auto* defilement = o->findChild<QScrollArea*>();
    ASSERT_NE(defilement, nullptr);
    EXPECT_TRUE(defilement->isAncestorOf(o->SSTab1));
    for (QPushButton* b : {o->cmdok, o->cmdCancel, o->cmdApply}) {
      EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
      EXPECT_FALSE(defilement->isAncestorOf(b)) << b->text().toStdString();
      const QRect place(b->mapTo(o, QPoint(0, 0)), b->size());
      EXPECT_TRUE(o->rect().contains(place)) << b->text().toStdString();
    }
    o->cmdCancel->click();
  });
  EXPECT_TRUE(ouverte);
  EXPECT_TRUE(vue);
}

}  // namespace
