// The complementary tarification stand-in (libstsw32.so) called directly over
// the delivered demo contracts: amounts by formula, refusal messages, start and end.

#include "srt_sts_test.h"

namespace sesam::test {
namespace {

using TarificationSts = AvecSrtSts;

// An invoice of one act of `montant` cents for the complementary `amc`.
std::vector<Groupe> facture(const std::string& amc, const std::string& montant) {
  // Sixteen fields, so that field 14, left empty here, exists for the complementary amount the
  // answer carries.
  std::vector<std::string> acte(16);
  acte[0] = "0001", acte[1] = "202506011000", acte[3] = "C", acte[5] = montant;
  return {{107, {amc, "01", "02"}}, {1610, acte}, {3500, {"999"}}, {3700, {"0", "N"}}};
}

TEST_F(TarificationSts, LesContratsDemoTarifentLaPartComplementaire) {
  struct Cas {
    const char* amc;
    const char* montant;
    const char* formuleActe;  // an input 3710 for the act, or none
    const char* amcCentimes;
    const char* formule;
  };
  // Amounts are in cents: 30 % of 2500 is 750; 60 % of 10000 is 6000, brought down to the 5000
  // cap.
  const Cas cas[] = {
      {"99990001", "2500", nullptr, "750", "021"},    // patient's share: 30 % of 25.00
      {"99990001", "2500", "041", "2500", "041"},     // the act's chosen formula wins
      {"99990002", "10000", nullptr, "5000", "041"},  // 60 % capped at 50.00
      {"99990003", "2500", nullptr, "800", "011"},    // fixed amount
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.amc) + " " + c.montant);
    auto entree = facture(c.amc, c.montant);
    // "0001" is the act number set by facture(), which ties the chosen formula to that act.
    if (c.formuleActe) entree.push_back({3710, {"0001", c.formuleActe}});
    std::vector<Groupe> sortie;
    ASSERT_EQ(tarifer(entree, sortie), 0);
    // An ASSERT, because the lines below index `sortie` directly.
    ASSERT_EQ(types(sortie), (std::vector<std::uint16_t>{1450, 1610, 3710, 3720}));
    EXPECT_EQ(sortie[0].champs, (std::vector<std::string>{"DEMOSTS", "1.00"}));
    EXPECT_EQ(sortie[1].champ(14), c.amcCentimes);
    EXPECT_EQ(sortie[1].champ(5), c.montant) << "the act is otherwise answered as sent";
    EXPECT_EQ(sortie[2].champs, (std::vector<std::string>{"0001", c.formule, "0"}));
  }
}

TEST_F(TarificationSts, LesRefusRepondentUnGroupeMessage) {
  struct Cas {
    std::vector<Groupe> entree;
    const char* code;
    const char* texte;
  };
  // Unknown organisme, suspended one, invoice without an act, and empty input, which shares code
  // 3001 with the first.
  const Cas cas[] = {
      {facture("12345678", "2500"), "3001", "l'organisme 12345678."},
      {facture("99990004", "2500"), "4002", "99990004 est suspendu."},
      {{{107, {"99990001"}}, {3500, {"999"}}}, "3002", "aucun acte."},
      {{}, "3001", "(non renseign"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    std::vector<Groupe> sortie;
    // A refusal is still a successful call: the return is 0 and the reason travels in group 3750,
    // with no act sent back.
    ASSERT_EQ(tarifer(c.entree, sortie), 0);
    ASSERT_EQ(types(sortie), (std::vector<std::uint16_t>{1450, 3750}));
    EXPECT_EQ(sortie[1].champ(0), c.code);
    EXPECT_NE(sortie[1].champ(1).find(c.texte), std::string::npos) << sortie[1].champ(1);
  }
}

TEST_F(TarificationSts, LaFinArreteLeServiceJusquAuProchainDemarrage) {
  std::vector<Groupe> sortie;
  // Succeeds only on a started library, so the fixture has to have started it.
  ASSERT_EQ(sts().STS_TermLIB(), 0);
  EXPECT_EQ(tarifer(facture("99990001", "2500"), sortie), 0xD671);
  EXPECT_TRUE(sortie.empty());
  // Stopping twice gives the same code as pricing while stopped.
  EXPECT_EQ(sts().STS_TermLIB(), 0xD671);
  int autre = 0;
  // Checked while the library is stopped, yet the answer is the code for a foreign zone, not
  // 0xD671.
  EXPECT_EQ(sts().STS_LibererZoneMem(&autre), 0xD673) << "a zone the library never gave";
  ASSERT_EQ(sts().STS_InitLIB2(sesamIni_.c_str()), 0);
  // A second start is refused but does not disturb the running service: the pricing below still
  // gives 750, 30 % of 2500.
  EXPECT_EQ(sts().STS_InitLIB2(sesamIni_.c_str()), 0xD670);
  ASSERT_EQ(tarifer(facture("99990001", "2500"), sortie), 0);
  EXPECT_EQ(sortie.at(1).champ(14), "750");
}

}  // namespace
}  // namespace sesam::test
