#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

TEST_F(TlaServices, IdentifierChargerDechargerEtEffacer) {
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
  Zone("TLA", {Texte(150, {"F991000019-019999999D", "FACTDEMO:AAA=;"})});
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

std::string Aujourdhui() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char texte[16];
  std::strftime(texte, sizeof texte, "%Y%m%d", &tm);
  return texte;
}

// An invoice made on the terminal during a visit, unloaded, translated with the
// group 73 the return of visit builds, then stored as the program stores it
// (group 150: the lot grouping key and the terminal's invoice) and put in a lot.
TEST_F(TlaServices, UneFactureFaiteSurLeTerminalEstTraduiteEtVaDansUnLot) {
  struct Cas {
    const char* carte;
    const char* destination;  // what the workstation puts in group 73
    const char* cle;          // lot grouping key: flow letter at its 21st character
    const char* nir;
    const char* naissance;
    const char* destinataire;  // field 3 of the translated 1310
  };
  const Cas cas[] = {
      {"vitale-famille", "000", "F991000019-019999999D", "2850399123456", "19850315", ""},
      {"vitale-disposition1", "019999999", "F991000019-019999999D", "1760399222333", "19760412", "019999999"},
      {"vitale-test", "013490349", "F991000019-013490349T", "2700399888999", "19700202", "013490349"},
  };
  Inserer("cps", "cps-medecin");
  for (const auto& c : cas) {
    SCOPED_TRACE(c.carte);
    ASSERT_EQ(LecteurDemo({"tla", "debrancher"}), 0);
    ASSERT_EQ(LecteurDemo({"tla", "brancher", "TLA42"}), 0);
    Zone("TLA", {Texte(200, {std::string("\x00\x00\xA0\x05\x80\x03", 6) + "042"})});
    ASSERT_EQ(ORVOSV(ORVOSV_TLA_ChargerDonneesTLA)("Log_SV"), 0);
    const std::string jour = Aujourdhui();
    ASSERT_EQ(LecteurDemo({"tla", "visite", "991000019", c.carte}), 0);

    ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerFseTLA)("CPS", "Log_SV", "1234", "991000019"), 0);
    auto sortie = Sortie();
    ASSERT_EQ(Types(sortie), std::vector<int32_t>{72});
    const auto g72 = Champs(sortie[0].second);
    ASSERT_GE(g72.size(), 7u);
    EXPECT_EQ(g72[2], "042000001");

    Zone("TLA", {Texte(73, {g72[1], c.destination, g72[0]})});
    ASSERT_EQ(ORVOSV(ORVOSV_TLA_TraduireFSE)(), 0);
    sortie = Sortie();
    ASSERT_EQ(Types(sortie), (std::vector<int32_t>{6, 1110, 1120, 1130, 1310}));
    const std::string cle = Champs(sortie[0].second).at(0);
    EXPECT_EQ(cle, c.cle);
    const auto f1110 = Champs(sortie[1].second);
    EXPECT_EQ(f1110.at(0), g72[2]);
    EXPECT_TRUE(f1110.at(2) == jour + "0000" || f1110.at(2) == Aujourdhui() + "0000") << f1110.at(2);
    EXPECT_EQ(Champs(sortie[2].second), (std::vector<std::string>{"99100001", "9"}));
    const auto f1130 = Champs(sortie[3].second);
    EXPECT_EQ(f1130.at(1), c.nir);
    EXPECT_EQ(f1130.at(3).substr(0, 8), c.naissance);
    EXPECT_EQ(f1130.at(4), "1");
    const auto f1310 = Champs(sortie[4].second);
    EXPECT_EQ(std::vector<std::string>(f1310.begin(), f1310.begin() + 3),
              (std::vector<std::string>{g72[4], g72[5], g72[6]}));
    EXPECT_EQ(f1310.at(3), c.destinataire);

    ASSERT_EQ(ORVOSV(ORVOSV_CommencerLot)(), 0);
    for (const auto& g : {Texte(6, {"lot"}), Texte(150, {cle, g72[0]})})
      ASSERT_EQ(ORVOSV(ORVOSV_CompleterLot)(g.c_str(), static_cast<int32_t>(g.size())), 0);
    ASSERT_EQ(ORVOSV(ORVOSV_TerminerLot)("CPS", "Log_SV", "1234"), 0);
    sortie = Sortie();
    ASSERT_EQ(Types(sortie), std::vector<int32_t>{10});
    EXPECT_EQ(Champs(sortie[0].second).at(2), "1");
  }
}

TEST_F(TlaServices, LaTraductionRefuseCeQuiNEstPasUneFactureDuTerminal) {
  for (const std::string& groupe : {Texte(73, {"FSE", "000", "FACTDEMO:AAA=;"}), Texte(73, {"FSE", "000"}),
                                    Texte(73, {"FSE", "000", "pas une facture"})}) {
    Zone("TLA", {groupe});
    EXPECT_EQ(ORVOSV(ORVOSV_TLA_TraduireFSE)(), 0xF901) << groupe;
    EXPECT_TRUE(Sortie().empty());
  }
  ORVOSV(ORVOSV_TLA_CommencerZoneEntree)();
  EXPECT_EQ(ORVOSV(ORVOSV_TLA_TraduireFSE)(), 0xF810);
}

}  // namespace

namespace {

// An unload whose answer holds a NULL zone (with a nonzero count) between two
// others: the groups of the two come in order, the NULL one is passed over,
// and every real zone is handed back (the fixture checks none is left).
TEST_F(TlaServices, UneZoneDeSortieNulleEstIgnoree) {
  ASSERT_EQ(LecteurDemo({"tla", "brancher", "TLA42"}), 0);
  Zone("TLA", {Texte(200, {std::string("\x00\x00\xA0\x05\x80\x03", 6) + "042"})});
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_ChargerDonneesTLA)("Log_SV"), 0);
  ASSERT_EQ(LecteurDemo({"tla", "visite", "991000019", "vitale-famille"}), 0);
  ASSERT_EQ(LecteurDemo({"tla", "visite", "991000019", "vitale-famille"}), 0);
  Inserer("cps", "cps-medecin");
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerBeneficiaires)("CPS", "Log_SV", "1234", "991000019"), 0);
  const auto attendu = Sortie();
  ASSERT_FALSE(attendu.empty());
  ASSERT_EQ(LecteurDemo({"zone-nulle", "SSV_DechargerBeneficiaires", "2"}), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerBeneficiaires)("CPS", "Log_SV", "1234", "991000019"), 0);
  EXPECT_NE(JournalSsv().find("zones_sortie=3"), std::string::npos) << JournalSsv();
  EXPECT_EQ(Sortie(), attendu);
}

// An unload that answers an error with two zones: nothing goes into the
// output list and both zones are handed back (the fixture checks none is left).
TEST_F(TlaServices, UneErreurAvecZonesNeChargeRienEtLesLibere) {
  Inserer("cps", "cps-medecin");
  ASSERT_EQ(ORVOSV(ORVOSV_STS_LireVersion)(), 0);  // something in the output list first
  ASSERT_FALSE(Sortie().empty());
  ASSERT_EQ(LecteurDemo({"forcer", "SSV_DechargerFSETLA", "F081", "2"}), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_TLA_DechargerFseTLA)("CPS", "Log_SV", "1234", "991000019"), 0xF081);
  EXPECT_NE(JournalSsv().find("(forcé) zones_sortie=2"), std::string::npos) << JournalSsv();
  EXPECT_TRUE(Sortie().empty());
}

// The situation reaches the SSV library as its first character's code taken
// as signed; an empty started zone goes as a count of 0.
TEST_F(TlaServices, NumeroDeSituationEtZoneVideTelsQueLaBibliothequeLesRecoit) {
  Inserer("cps", "cps-medecin");
  for (auto [situation, attendu] : std::vector<std::pair<std::string, std::string>>{
           {"\x02", "situation=2 "}, {"\xC8", "situation=-56 "}}) {
    Zone("TLA", {Texte(150, {"x"})});
    ORVOSV(ORVOSV_TLA_SecuriserFacture)("CPS", "Log_SV", "1234", situation.c_str(), "991000019");
    EXPECT_NE(JournalSsv().find("SSV_SecuriserFacture lecteurs=\"CPS\"/\"Log_SV\" code_porteur=fourni " + attendu),
              std::string::npos)
        << JournalSsv();
  }
  ORVOSV(ORVOSV_TLA_CommencerZoneEntree)();
  ORVOSV(ORVOSV_TLA_TraduireFSE)();
  EXPECT_NE(JournalSsv().find("SSV_TraduireFSE entree=0 octets"), std::string::npos) << JournalSsv();
}

// The identification box is one of the library's plain boxes: its caption is
// the library's application name.
TEST_F(TlaServices, LaBoiteDIdentificationPorteLaLegendeDeLaBibliotheque) {
  Options("AffichageBlocsIdentifierTLA=1\n");
  ORVOSV(ORVOSV_TLA_IdentifierTLA)("Log_SV", "SV140200");
  EXPECT_EQ(Boites(), "orvosv32.dll\tValeur en entr\xE9" "e de IdentifierTLA : SV140200\n");
}

}  // namespace
