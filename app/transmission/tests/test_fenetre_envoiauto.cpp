// The automatic sending's countdown window under QT_QPA_PLATFORM=offscreen:
// it runs out and says so, or Annuler stops it.
#include "velorand_application.h"
#include "transmission/fenetres/fenvoiauto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace velorand::transmission;
using velorand::testing::ApplicationTests;

namespace {

TEST(FenetreEnvoiAuto, LeCompteAReboursVaAuBoutOuAnnulerLArrete) {
  ApplicationTests();
  EXPECT_TRUE(CompteAReboursEnvoiAuto(nullptr, 1));
  FEnvoiAuto f(nullptr, 30);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Envoi automatique"));
  EXPECT_TRUE(f.Label1->text().contains(QStringLiteral("30 seconde")));
  QTimer::singleShot(0, f.bAnnuler, &QPushButton::click);
  EXPECT_EQ(f.exec(), QDialog::Rejected);
  EXPECT_GT(f.restantes(), 0);
}

}  // namespace
