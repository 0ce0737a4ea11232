// The lot grouping criterion (CRL) that signing hands back, read by the program
// at fixed positions: régime at 12-13, caisse at 14-16, the flow letter at 21
// (FSE) or 43 (DRE). An invoice made on the portable terminal and one made on
// the workstation for the same emitter, recipient and flow share their key.

#include <cctype>
#include <string>
#include <vector>

#include "srt_sts_test.h"

using orvosv_test::Champs;
using orvosv_test::LecteurDemo;
using orvosv_test::Sortie;
using orvosv_test::Texte;
using orvosv_test::Types;

namespace {

class CritereRegroupement : public AvecServicesSesam {
 protected:
  void SetUp() override {
    AvecServicesSesam::SetUp();
    Inserer("cps", "cps-medecin");
  }
  // Signs an invoice made of `groupes` as `document` (1 FSE, 2 DRE, 3 both); its output groups.
  std::vector<std::pair<int32_t, std::string>> Signer(int32_t document, const std::vector<std::string>& groupes) {
    EXPECT_EQ(ORVOSV(ORVOSV_CommencerFSE)(), 0);
    for (const auto& g : groupes) EXPECT_EQ(ORVOSV(ORVOSV_CompleterFSE)(g.c_str(), static_cast<int32_t>(g.size())), 0);
    EXPECT_EQ(ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "1234", document, 3), 0);
    return Sortie();
  }
};

bool EnCapitales(const std::string& s) {
  for (const char c : s)
    if (std::islower(static_cast<unsigned char>(c))) return false;
  return true;
}

TEST_F(CritereRegroupement, LaClePorteDestinataireEtFluxASaPlace) {
  struct Cas {
    const char* nom;
    int32_t document;
    const char *regime, *caisse, *centre;
    const char* organisme;  // group 1321 field 1; none when null
    std::vector<int32_t> types;
    char flux;
  };
  const Cas cas[] = {
      {"FSE réelle", 1, "02", "751", "0001", nullptr, {150}, 'R'},
      {"FSE de test", 1, "01", "349", "0349", nullptr, {150}, 'T'},
      {"FSE de démonstration", 1, "01", "999", "9999", nullptr, {150}, 'D'},
      {"DRE de démonstration", 2, "01", "999", "9999", "  12345678", {160}, 'D'},
      {"DRE de test sans organisme", 2, "01", "349", "0349", nullptr, {160}, 'T'},
      {"FSE et DRE réelles", 3, "02", "751", "0001", "12345678a", {150, 160}, 'R'},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<std::string> groupes = {Texte(1310, {c.regime, c.caisse, c.centre})};
    if (c.organisme) groupes.push_back(Texte(1321, {"00", c.organisme}));
    const auto sortie = Signer(c.document, groupes);
    ASSERT_EQ(Types(sortie), c.types);
    for (const auto& g : sortie) {
      const std::string cle = Champs(g.second).at(0);
      SCOPED_TRACE(cle);
      EXPECT_LE(cle.size(), 71u);
      EXPECT_TRUE(EnCapitales(cle));
      EXPECT_EQ(cle.substr(1, 9), "991000019");
      EXPECT_EQ(cle.substr(11, 2), c.regime);
      EXPECT_EQ(cle.substr(13, 3), c.caisse);
      if (g.first == 150) {
        ASSERT_EQ(cle.size(), 21u);
        EXPECT_EQ(cle[0], 'F');
        EXPECT_EQ(cle[20], c.flux);
      } else {
        ASSERT_EQ(cle.size(), 43u);
        EXPECT_EQ(cle[0], 'D');
        EXPECT_EQ(cle[42], c.flux);
        // The complementary organisation in capitals, without its blanks.
        if (c.organisme) {
          EXPECT_EQ(cle.substr(21, 8), "12345678");
        }
      }
    }
  }
}

TEST_F(CritereRegroupement, FacturesDuTerminalEtDuPostePartagentLeurCle) {
  for (const char* carte : {"vitale-famille", "vitale-test"}) {
    SCOPED_TRACE(carte);
    ASSERT_EQ(LecteurDemo({"tla", "debrancher"}), 0);
    ASSERT_EQ(LecteurDemo({"tla", "brancher", "TLA42"}), 0);
    Zone("TLA", {Texte(200, {std::string("\x00\x00\xA0\x05\x80\x03", 6) + "042"})});
    ASSERT_EQ(ORVOSV(ORVOSV_TLA_ChargerDonneesTLA)("Log_SV"), 0);
    ASSERT_EQ(LecteurDemo({"tla", "visite", "991000019", carte}), 0);
    ASSERT_EQ(ORVOSV(ORVOSV_TLA_DechargerFseTLA)("CPS", "Log_SV", "1234", "991000019"), 0);
    auto sortie = Sortie();
    ASSERT_EQ(Types(sortie), std::vector<int32_t>{72});
    const auto g72 = Champs(sortie[0].second);
    ASSERT_GE(g72.size(), 7u);
    Zone("TLA", {Texte(73, {g72[1], "000", g72[0]})});
    ASSERT_EQ(ORVOSV(ORVOSV_TLA_TraduireFSE)(), 0);
    sortie = Sortie();
    ASSERT_FALSE(sortie.empty());
    ASSERT_EQ(sortie[0].first, 6);
    const std::string cleTerminal = Champs(sortie[0].second).at(0);

    // The same recipient (the card's régime, caisse and centre) billed on the workstation.
    sortie = Signer(1, {Texte(1310, {g72[4], g72[5], g72[6]})});
    ASSERT_EQ(Types(sortie), std::vector<int32_t>{150});
    EXPECT_EQ(Champs(sortie[0].second).at(0), cleTerminal);
  }
}

}  // namespace
