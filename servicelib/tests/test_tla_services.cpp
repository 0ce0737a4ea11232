#include <filesystem>

#include "srt_sts_test.h"

using orvosv_test::Champs;
using orvosv_test::LecteurDemo;
using orvosv_test::Sortie;
using orvosv_test::Texte;
using orvosv_test::Types;

namespace {

using TlaServices = AvecServicesSesam;
namespace fs = std::filesystem;

size_t Fichiers(const std::string& dossier) {
  std::error_code ec;
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dossier, ec)) ++n;
  return n;
}

TEST_F(TlaServices, IdentifyLoadUnloadAndErase) {
  const std::string tla = ws_.path("lecteur/tla");
  EXPECT_EQ(ORVOSV(ORVOSV_TLA_IdentifierTLA)("Log_SV", "SV140200"), 0xF081);  // no terminal plugged in
  ASSERT_EQ(LecteurDemo({"tla", "brancher", "TLA42"}), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_TLA_IdentifierTLA)("Log_SV", "SV140200"), 0xF052);  // header not loaded yet

  // The numbering header: group 200 with NUL bytes, passed with its length.
  const std::string entete = Texte(200, {std::string("\x00\x00\xA0\x05\x80\x03", 6) + "042"});
  Zone("TLA", {entete});
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_ChargerDonneesTLA)("Log_SV"), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_IdentifierTLA)("Log_SV", "SV140200"), 0);
  auto sortie = Sortie();
  ASSERT_EQ(sortie.size(), 1u);
  EXPECT_EQ(Champs(sortie[0].second), (std::vector<std::string>{"SV140200", "0310", "TLA42", "3", "042", "0"}));

  // A workstation invoice loaded into the terminal comes back as a 156.
  Zone("TLA", {Texte(150, {"FSE-991000019-01-999-9999-D", "FACTDEMO:AAA=;"})});
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_ChargerFacturesPdT)("Log_SV", "991000019"), 0);
  sortie = Sortie();
  ASSERT_EQ(Types(sortie), std::vector<int32_t>{156});
  const std::string charge = sortie[0].second;
  EXPECT_EQ(Fichiers(tla + "/pdt"), 1u);

  // The visit secures it, reads a card and makes an invoice on the terminal.
  ASSERT_EQ(LecteurDemo({"tla", "visite", "991000019", "vitale-famille"}), 0);
  Inserer("cps", "cps-medecin");
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerFseTLA)("CPS", "Log_SV", "1234", "991000019"), 0);
  sortie = Sortie();
  ASSERT_EQ(Types(sortie), std::vector<int32_t>{72});
  EXPECT_EQ(Champs(sortie[0].second).at(2), "042000002");
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerBeneficiaires)("CPS", "Log_SV", "1234", "991000019"), 0);
  EXPECT_EQ(Types(Sortie()).at(0), 101);
  Zone("TLA", {charge});
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerFacturesPdT)("CPS", "Log_SV", "1234", "991000019"), 0);
  sortie = Sortie();
  ASSERT_EQ(Types(sortie), std::vector<int32_t>{153});
  EXPECT_EQ(Champs(sortie[0].second).at(3), "042000001");
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_IdentifierTLA)("Log_SV", "SV140200"), 0);
  sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{70, 71}));
  EXPECT_EQ(Champs(sortie[1].second), (std::vector<std::string>{"99100001", "9", "1", "1", "1", "1", "0", "0", "0", "0", "0"}));

  // Erasing, each part in turn; a wrong PIN erases nothing.
  EXPECT_EQ(ORVOSV(ORVOSV_TLA_EffacerTLA)("CPS", "Log_SV", "0000", "991000019", "TLA"), 0xF003);
  EXPECT_EQ(Fichiers(tla + "/tla"), 1u);
  for (const char* quoi : {"BEN", "PDT", "TLA"})
    EXPECT_EQ(ORVOSV(ORVOSV_TLA_EffacerTLA)("CPS", "Log_SV", "1234", "991000019", quoi), 0) << quoi;
  EXPECT_EQ(Fichiers(tla + "/ben") + Fichiers(tla + "/pdt") + Fichiers(tla + "/tla"), 0u);
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerFseTLA)("CPS", "Log_SV", "1234", "991000019"), 0);
  EXPECT_TRUE(Sortie().empty());
}

}  // namespace
