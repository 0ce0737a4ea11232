// The CCAM reference stand-in (libsrtw32.so) called directly: start and end,
// consultations and searches over the delivered demo reference, changes kept
// in an overlay that is saved and read again.

#include "velorand_dossiers.h"
#include "srt_sts_test.h"

namespace sesam::test {
namespace {

using ReferentielSrt = AvecSrtSts;

// Runs one consultation before the end, after it and after a new start, so each refusal can be put
// down to the state of the library and not to the request.
TEST_F(ReferentielSrt, UneSecondeInitialisationEstRefuseeEtLaFinArreteLeService) {
  EXPECT_EQ(srt().SRT_InitLIB2(sesamIni_.c_str()), 0xD600);
  EXPECT_EQ(sts().STS_InitLIB2(sesamIni_.c_str()), 0xD670);
  std::vector<Groupe> sortie;
  // The refused second start must leave the running service as it was, so a normal consultation
  // still answers.
  ASSERT_EQ(consulter("CCAM-1", "20250601", {{3100, {"DEQP003"}}}, sortie), 0);

  ASSERT_EQ(srt().SRT_TermLIB(), 0);
  EXPECT_EQ(consulter("CCAM-1", "20250601", {{3100, {"DEQP003"}}}, sortie), 0xD601);
  EXPECT_TRUE(sortie.empty());
  // Ending twice is refused with the same code as a consultation on a stopped library.
  EXPECT_EQ(srt().SRT_TermLIB(), 0xD601);
  int autre = 0;
  // The library is stopped at this point, yet a foreign address gets its own code, 0xD603, and not
  // the 0xD601 of a stopped service.
  EXPECT_EQ(srt().SRT_LibererZoneMem(&autre), 0xD603) << "a zone the library never gave";
  ASSERT_EQ(srt().SRT_InitLIB2(sesamIni_.c_str()), 0);
  ASSERT_EQ(consulter("CCAM-1", "20250601", {{3100, {"DEQP003"}}}, sortie), 0);
}

TEST_F(ReferentielSrt, ConsultationsEtRecherchesRepondentDeVraisGroupes) {
  // A case that expects a refusal lists no types. Its champ0 is then not compared, since there is
  // no group to look at.
  struct Cas {
    const char* table;
    const char* date;
    std::vector<Groupe> entree;
    unsigned short code;
    std::vector<std::uint16_t> types;
    const char* champ0;
  };
  // The same key is asked at several dates: DEQP003 costs 1283 in 2010 and 1426 in 2025, while in
  // 2000 no price exists and 0xD003 comes back. The holiday table is asked for one day with two
  // places, 571 and 751, which must differ. An unknown act, an empty input and an unknown table
  // each have their own code.
  const std::vector<Cas> cas = {
      {"CCAM-1", "20250601", {{3100, {"DEQP003"}}}, 0, {3116}, "O"},
      {"CCAM-7", "20250601", {{3100, {"ZBQK002"}}}, 0, {3112}, "Radiographie du thorax"},
      {"CCAM-37", "20250601", {{3102, {"DEQP003", "1", "0"}}}, 0, {3117}, "1426"},
      {"CCAM-37", "20100101", {{3102, {"DEQP003", "1", "0"}}}, 0, {3117}, "1283"},
      {"TB08-1", "20250418", {{3120, {"571"}}}, 0, {3116}, "O"},  // Good Friday, Alsace-Moselle only
      {"TB08-1", "20250418", {{3120, {"751"}}}, 0, {3116}, "N"},
      {"CCAM-1", "20250601", {{3100, {"XXXX999"}}}, 0x9001, {}, ""},
      {"CCAM-37", "20000101", {{3102, {"DEQP003", "1", "0"}}}, 0xD003, {}, ""},
      {"CCAM-1", "20250601", {}, 0xD010, {}, ""},
      {"CCAM-99", "20250601", {{3100, {"DEQP003"}}}, 0xD002, {}, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.table) + " " + c.date);
    std::vector<Groupe> sortie;
    EXPECT_EQ(consulter(c.table, c.date, c.entree, sortie), c.code);
    ASSERT_EQ(types(sortie), c.types);
    if (!sortie.empty()) {
      EXPECT_EQ(sortie[0].champ(0), c.champ0);
    }
  }

  void* zone = nullptr;
  size_t taille = 0;
  // The searches write to the same two variables in turn. That works because each zone is taken
  // and freed before the next call overwrites the pointer.
  ASSERT_EQ(srt().SRT_RechercherParFiltre("HB", &zone, &taille), 0);
  auto sortie = prendre(srt().SRT_LibererZoneMem, zone, taille);
  ASSERT_EQ(types(sortie), std::vector<std::uint16_t>{3000});
  // The first field is the number of codes found and the codes follow it, so three results make
  // four fields.
  EXPECT_EQ(sortie[0].champs, (std::vector<std::string>{"3", "HBGD035", "HBJD001", "HBQK002"}));
  // The keyword is in capitals while the label reads "Radiographie du thorax", so the search must
  // ignore case.
  ASSERT_EQ(srt().SRT_RechercherParMotCle("THORAX", 0, &zone, &taille), 0);
  sortie = prendre(srt().SRT_LibererZoneMem, zone, taille);
  ASSERT_EQ(types(sortie), std::vector<std::uint16_t>{3000});
  EXPECT_EQ(sortie[0].champs, (std::vector<std::string>{"1", "ZBQK002"}));
  ASSERT_EQ(srt().SRT_RechercherParMotCle("introuvable", 0, &zone, &taille), 0);
  // Finding nothing is not an error: the call returns 0 with a group that holds only the count
  // "0".
  EXPECT_EQ(prendre(srt().SRT_LibererZoneMem, zone, taille).at(0).champs, std::vector<std::string>{"0"});
}

TEST_F(ReferentielSrt, UnChangementVaDansLaSurcoucheEstEnregistreEtRelu) {
  const std::string livre = velorand::testing::dossierSource() + "/data/srt/referentiel.srt";
  const std::string avant = velorand::testing::readFile(livre);
  const Groupe phase{3102, {"DEQP003", "1", "0"}};
  auto modifier = [&](const char* prix) {
    // The zone for a change is the key group, as in a consultation, followed by the group with the
    // new price.
    const std::string z = encoderZone({phase, {3117, {prix}}});
    return srt().SRT_ModifierDonnee("CCAM-37", "20250301", z.data(), z.size());
  };
  auto prix = [&](const char* date) {
    std::vector<Groupe> sortie;
    EXPECT_EQ(consulter("CCAM-37", date, {phase}, sortie), 0);
    return sortie;
  };

  ASSERT_EQ(modifier("1500"), 0);
  auto sortie = prix("20250601");
  // A price that was changed comes with a second group, 3130, holding the date of effect.
  ASSERT_EQ(types(sortie), (std::vector<std::uint16_t>{3117, 3130}));
  EXPECT_EQ(sortie[0].champ(0), "1500");
  EXPECT_EQ(sortie[1].champ(0), "20250301");
  // The change takes effect on 20250301, so a consultation dated 20250201 still finds the
  // delivered price.
  EXPECT_EQ(prix("20250201").at(0).champ(0), "1426") << "before its date of effect";
  // The price must be a number, and a refused change must leave 1500 in place for the save below.
  EXPECT_EQ(modifier("abc"), 0xD020);

  ASSERT_EQ(srt().SRT_SauvegarderReferentiel("Prix ECG"), 0);
  // The saved line holds the table, the date of effect and the price, then the three key fields of
  // group 3102.
  EXPECT_NE(velorand::testing::readFile(ws_.path("srt/modifref.srt")).find("modification|CCAM-37|20250301|1500|DEQP003|1|0"),
            std::string::npos);
  // A change made after the save is lost at the end; the saved one is read again.
  ASSERT_EQ(modifier("1600"), 0);
  ASSERT_EQ(srt().SRT_TermLIB(), 0);
  ASSERT_EQ(srt().SRT_InitLIB2(sesamIni_.c_str()), 0);
  sortie = prix("20250601");
  ASSERT_EQ(types(sortie), (std::vector<std::uint16_t>{3117, 3130}));
  EXPECT_EQ(sortie[0].champ(0), "1500");
  void* zone = nullptr;
  size_t taille = 0;
  ASSERT_EQ(srt().SRT_LireVersion(&zone, &taille), 0);
  sortie = prendre(srt().SRT_LibererZoneMem, zone, taille);
  ASSERT_EQ(types(sortie), std::vector<std::uint16_t>{3600});
  // The label given when saving comes back as the fifth field of the version, also after a
  // restart.
  EXPECT_EQ(sortie[0].champ(4), "Prix ECG");
  EXPECT_EQ(velorand::testing::readFile(livre), avant) << "the delivered reference is never written";
}

TEST_F(ReferentielSrt, LeControleCompletLitLeCodeActeDu2100EtSuitSonScript) {
  // The 1610 of a CCAM act carries its regroupement code; the act code is in its 2100.
  std::vector<std::string> acte(16);
  // Only the fields the test needs are filled; the others stay empty but keep their places. The
  // code at index 3 is ADE, which is not the act code.
  acte[0] = "0001", acte[1] = "202506011000", acte[3] = "ADE";
  // The 1610 and the 2100 share the number 0001 in their first field, which ties the act code to
  // its act.
  const std::vector<Groupe> zone = {{1610, acte}, {2100, {"0001", "XXXX999"}}, {3500, {"751"}}};
  std::vector<Groupe> sortie;
  EXPECT_EQ(controler(zone, sortie), 53537);
  ASSERT_EQ(sortie.size(), 1u);
  // XXXX999 stands only in the 2100, so finding it in the answer proves that the act code was read
  // there and not from ADE.
  EXPECT_EQ(sortie[0].champ(3), "XXXX999");

  // A script answers call after call, then the rules answer again.
  velorand::testing::writeFile(ws_.path("srt/controle_complet.txt"),
                               "code|53538\ngroupe|2000|0001|X\n---\ncode|0\n");
  EXPECT_EQ(controler(zone, sortie), 53538);
  ASSERT_EQ(sortie.size(), 1u);
  EXPECT_EQ(sortie[0].type, 2000);
  EXPECT_EQ(sortie[0].champ(1), "X");
  // The second answer has a code and no group line, so the output is empty although the same zone
  // was refused a moment before.
  EXPECT_EQ(controler(zone, sortie), 0);
  EXPECT_TRUE(sortie.empty());
  // Both answers are used up, so the third call on the unchanged zone gives the code of the rules
  // again.
  EXPECT_EQ(controler(zone, sortie), 53537);
}

}  // namespace
}  // namespace sesam::test
