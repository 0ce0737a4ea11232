// "Préparation des factures" opened from the main menu on a new demo
// workspace as the program runs it: every caption of the window shows whole
// (buttons, filter boxes, labels), none cut by the width it was given.
#include "programme_demo.h"

#include "transmission/fenetres/signfse_fenetre.h"
#include "velorand/utf8_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

TEST(RoutePreparationLegendes, ChaqueLegendeTientDansSonBouton) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  QStringList coupees;
  bool vue = false;
  QTimer guet;
  QObject::connect(&guet, &QTimer::timeout, [&] {
    auto* s = qobject_cast<transmission::SignFSE*>(QApplication::activeModalWidget());
    if (!s || vue || !s->modele().fenetrePrete) return;
    vue = true;
    QApplication::processEvents();
    for (QWidget* w : s->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      QString texte;
      if (auto* b = qobject_cast<QAbstractButton*>(w)) texte = b->text();
      else if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) texte = l->text();
      else continue;
      if (texte.isEmpty()) continue;
      if (w->width() < w->sizeHint().width())
        coupees << N("« %1 » %2 px pour %3").arg(texte).arg(w->width()).arg(w->sizeHint().width());
    }
    QTimer::singleShot(0, s, &QDialog::reject);
  });
  guet.start(50);
  p.frm->menu().entree(N("trSign"))->trigger();
  guet.stop();
  ASSERT_TRUE(vue) << p.questions();
  EXPECT_TRUE(coupees.isEmpty()) << coupees.join(N("\n")).toStdString();
}

}  // namespace
