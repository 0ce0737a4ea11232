// The busy pointer: Qt::WaitCursor while a Sablier lives in the windows'
// program, put back when it ends, an error included; nested steps put back
// only the pointer they set.
#include <gtest/gtest.h>

#include "common/erreur.h"
#include "common/sablier.h"
#include "common/sablier_qt.h"
#include "velorand_application.h"

#include <QApplication>

using namespace velorand;

namespace {

Qt::CursorShape Pointeur() {
  return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}

TEST(Sablier, SablierPendantLEtapeRemisEnToutCas) {
  velorand::testing::ApplicationTests();
  InstallerSablierQt();
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    const Sablier s;
    EXPECT_EQ(Pointeur(), Qt::WaitCursor);
    {
      const Sablier interieur;
      EXPECT_EQ(Pointeur(), Qt::WaitCursor);
    }
    EXPECT_EQ(Pointeur(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  try {
    const Sablier s;
    throw Erreur(5, QStringLiteral("échec"));
  } catch (const Erreur&) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  Sablier::installer({});
  {
    const Sablier s;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "nothing installed: nothing shown";
  }
}

}  // namespace
