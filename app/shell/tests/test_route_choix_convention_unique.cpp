// The complementary convention choice asked once for one beneficiary, on a new
// demo workspace as the program wires it (offscreen, the simulated reader):
// the demo family card read by "Lire carte Vitale", its first beneficiary's
// contract opens "Choix convention complémentaire" once, not twice in a row.
#include "programme_demo.h"

#include "common/contexte.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

QString N(const char* t) { return QString::fromUtf8(t); }

TEST(RouteChoixConventionUnique, UneFoisParBeneficiaire) {
  velorand::testing::ApplicationTests();
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  ContexteApplication& ctx = *demo.ctx;
  ASSERT_EQ(demo.choixconvention, 0);
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  demo.frm->menu().entree(N("entvitale"))->trigger();
  ASSERT_TRUE(Attendre([&] { return ctx.idpatientcourant != 0; })) << demo.questions();
  EXPECT_EQ(demo.choixconvention, 1) << demo.questions();
}

}  // namespace
