// The complementary convention choice asked once for one beneficiary, on a new
// demo workspace as the program wires it (offscreen, the simulated reader):
// the demo family card read by "Lire carte Vitale", its first beneficiary's
// contract opens "Choix convention complémentaire" once, not twice in a row.
#include "programme_demo.h"

#include "common/contexte.h"
#include "velorand/utf8_qt.h"


#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

TEST(RouteChoixConventionUnique, UneFoisParBeneficiaire) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  ASSERT_EQ(demo.choixconvention, 0);
  ASSERT_NO_FATAL_FAILURE(demo.lireVitale());
  EXPECT_EQ(demo.choixconvention, 1) << demo.questions();
}

}  // namespace
