// In every test program of the program's areas: a window shown during the
// run that has no row in the windows' conventions fails the run, so that a
// window added without its row cannot go unnoticed. Windows a test makes for
// itself are named "essai...".
#include "common/conventions_fenetres_qt.h"

#include <gtest/gtest.h>

namespace {

class FenetresAvecConventions : public ::testing::Environment {
 public:
  void TearDown() override {
    const QStringList sans = velorand::FenetresSansConventions();
    EXPECT_TRUE(sans.isEmpty()) << "fenêtres montrées sans ligne dans les conventions des fenêtres : "
                                << sans.join(QStringLiteral(", ")).toStdString();
  }
};

[[maybe_unused]] ::testing::Environment* const kFenetresAvecConventions =
    ::testing::AddGlobalTestEnvironment(new FenetresAvecConventions);

}  // namespace
