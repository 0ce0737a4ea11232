// STS before any zone is started: alone in its program, so that no other
// test has started one in the same process.

#include "srt_sts_test.h"

using orvosv_test::Sortie;

namespace {

using StsSansZone = AvecServicesSesam;

// In a fresh process no STS zone was started: -5, the STS library is not
// called and the output list of the previous operation stays.
TEST_F(StsSansZone, UneTarificationSansZoneDemarreeLaisseLaListeDeSortie) {
  ASSERT_EQ(ORVOSV(ORVOSV_STS_LireVersion)(), 0);
  const auto avant = Sortie();
  ASSERT_FALSE(avant.empty());
  const std::string journal = JournalDe("stsw32-demo.log");
  EXPECT_EQ(ORVOSV(ORVOSV_STS_Tarification)("P"), -5);
  EXPECT_EQ(Sortie(), avant);
  EXPECT_EQ(JournalDe("stsw32-demo.log"), journal);
}

}  // namespace
