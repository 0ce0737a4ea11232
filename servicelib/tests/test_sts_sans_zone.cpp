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

// The same for SRT: a question before any zone is started answers -5 and
// neither calls the SRT library nor touches the output list.
TEST_F(StsSansZone, UneQuestionSRTSansZoneDemarreeLaisseLaListeDeSortie) {
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_LireVersion)(), 0);
  const auto avant = Sortie();
  ASSERT_FALSE(avant.empty());
  const std::string journal = JournalDe("srtw32-demo.log");
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ConsulterDonnee)("CCAM-7", "20250601"), -5);
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControleComplet)(), -5);
  EXPECT_EQ(Sortie(), avant);
  EXPECT_EQ(JournalDe("srtw32-demo.log"), journal);
}

}  // namespace
