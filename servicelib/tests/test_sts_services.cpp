#include "srt_sts_test.h"

using orvosv_test::Champs;
using orvosv_test::Sortie;
using orvosv_test::Texte;
using orvosv_test::Types;

namespace {

using StsServices = AvecServicesSesam;

std::vector<std::string> Facture(const std::string& amc, const std::string& montant) {
  std::vector<std::string> acte(16);
  acte[0] = "0001", acte[1] = "202506011000", acte[3] = "C", acte[5] = montant;
  return {Texte(107, {amc, "01", "02"}), Texte(1610, acte), Texte(3500, {"999"}), Texte(3700, {"0", "N"})};
}

TEST_F(StsServices, LaTarificationRepondMontantsEtFormules) {
  Zone("STS", Facture("99990001", "2500"));
  ASSERT_EQ(ORVOSV(ORVOSV_STS_Tarification)("P"), 0);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{1450, 1610, 3710, 3720}));
  EXPECT_EQ(Champs(sortie[1].second).at(14), "750");  // ticket modérateur: 30 % of 25.00
  EXPECT_EQ(Champs(sortie[2].second), (std::vector<std::string>{"0001", "021", "0"}));
  EXPECT_EQ(Champs(sortie[3].second).at(0), "021");
  EXPECT_NE(JournalDe("stsw32-demo.log").find("STS_Tarification motif=P"), std::string::npos);

  // A capped percentage contract; an unknown organisation gives an error message group.
  Zone("STS", Facture("99990002", "10000"));
  ASSERT_EQ(ORVOSV(ORVOSV_STS_Tarification)("P"), 0);
  EXPECT_EQ(Champs(Sortie().at(1).second).at(14), "5000");
  Zone("STS", Facture("12345678", "2500"));
  ASSERT_EQ(ORVOSV(ORVOSV_STS_Tarification)("P"), 0);
  const auto refus = Sortie();
  ASSERT_EQ(Types(refus), (std::vector<int32_t>{1450, 3750}));
  EXPECT_EQ(Champs(refus[1].second).at(0), "3001");
}

TEST_F(StsServices, LAssistanceAvecUnMotifDAppelProposeDesFormules) {
  Zone("STS", Facture("99990001", "2500"));
  ASSERT_EQ(ORVOSV(ORVOSV_STS_Assistance)("E", 1), 0);
  const auto sortie = Sortie();
  std::vector<std::string> choixActe, choixFacture;
  for (const auto& [type, texte] : sortie)
    if (type == 3760) (Champs(texte).at(0).empty() ? choixFacture : choixActe).push_back(Champs(texte).at(1));
  EXPECT_EQ(choixActe, (std::vector<std::string>{"021", "041"}));
  EXPECT_EQ(choixFacture, (std::vector<std::string>{"021", "041"}));
  EXPECT_EQ(Types(sortie).back(), 3750);
  EXPECT_EQ(Champs(sortie.back().second).at(0), "1001");  // a warning, not an error
  EXPECT_NE(JournalDe("stsw32-demo.log").find("STS_Assistance motif=E acte=1"), std::string::npos);
  // An empty zone: a message that the invoice has no act.
  ORVOSV(ORVOSV_STS_CommencerZoneEntree)();
  EXPECT_EQ(ORVOSV(ORVOSV_STS_Tarification)(""), 0);
  EXPECT_EQ(Types(Sortie()), (std::vector<int32_t>{1450, 3750}));
}

// What the STS library receives: the first character of the call reason (NUL
// for an empty one), the act number's low 16 bits, an empty zone as NULL/0;
// and nothing at all before a zone is started.
TEST_F(StsServices, ArgumentsTelsQueLaBibliothequeLesRecoit) {
  Zone("STS", Facture("99990001", "2500"));
  ASSERT_EQ(ORVOSV(ORVOSV_STS_Assistance)("EXY", 70000), 0);
  EXPECT_NE(JournalDe("stsw32-demo.log").find("STS_Assistance motif=E acte=4464 "), std::string::npos)
      << JournalDe("stsw32-demo.log");
  ORVOSV(ORVOSV_STS_CommencerZoneEntree)();
  ORVOSV(ORVOSV_STS_Tarification)("");
  EXPECT_NE(JournalDe("stsw32-demo.log").find("STS_Tarification motif=NUL entree=NULL/0"), std::string::npos)
      << JournalDe("stsw32-demo.log");
}

}  // namespace
