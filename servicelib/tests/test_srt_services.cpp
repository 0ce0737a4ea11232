/*
 * Checks the SRT services as a program calls them: typed groups of text fields are put in an input
 * zone, a call names a table, control or rule, and the answer is read back as a list of typed
 * groups. Texte builds a group, Zone places the input, and Sortie, Types and Champs take the
 * output apart. The zone, the output list, the options and the modifications of the reference
 * outlast a call, so a test that changes them sets them again or restores them. Initialisation
 * order is checked apart, as it needs a process where the library has not been loaded.
 */
#include <filesystem>

#include "srt_sts_test.h"
#include "velorand_processus_neuf.h"

using orvosv_test::Champs;
using orvosv_test::Sortie;
using orvosv_test::Texte;
using orvosv_test::Types;

namespace {

using SrtServices = AvecServicesSesam;
using Chargement = AvecSesam;

// The library loaded by the fixture, in this test's workspace, for the first time in the process.
TEST_F(Chargement, LeChargementInitialiseSrtPuisStsPuisSsv) {
  // The order of a first initialisation can be seen once per process, so a true answer ends the
  // body before any log is read.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  const std::string srt = velorand::testing::readFile(ws_.path("log/srtw32-demo.log"));
  const std::string sts = velorand::testing::readFile(ws_.path("log/stsw32-demo.log"));
  // The first occurrence of the name must follow a blank: with the name at 20, the blank is at 19.
  // If the log lacked it, npos would be compared with npos + 1, which is 0, and the check would
  // fail too.
  EXPECT_EQ(srt.find("SRT_InitLIB2"), srt.find(" SRT_InitLIB2") + 1) << srt;
  EXPECT_NE(sts.find("STS_InitLIB2"), std::string::npos);
  // The stand-ins' shared journal holds their calls in the order made.
  const std::string ordre = velorand::testing::readFile(ws_.path("log/sesam-demo.log"));
  const auto pSrt = ordre.find(" SRT_InitLIB2 "), pSts = ordre.find(" STS_InitLIB2 "), pSsv = ordre.find(" SSV_InitLIB2 ");
  // Checking the last position is enough. npos is the largest value, so the two comparisons below
  // cannot both hold unless the other names were found as well.
  ASSERT_NE(pSsv, std::string::npos) << ordre;
  EXPECT_LT(pSrt, pSts) << ordre;
  EXPECT_LT(pSts, pSsv) << ordre;
  // A second initialisation answers "already initialised", which the program accepts.
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_InitLIB)(0), 0xD600);
  EXPECT_EQ(ORVOSV(ORVOSV_STS_InitLIB)(), 0xD670);
}

// Each case puts one question to a table and compares the group types in their order, then the
// first field of the first group.
TEST_F(SrtServices, LesTablesDActesRepondentLeursGroupes) {
  struct Cas {
    const char* table;
    // The groups sent with the question: two for TB09-1, none for TB15-2.
    std::vector<std::string> entree;
    // One entry per group returned, repeats included: CCAM-2 answers two groups of type 3118.
    std::vector<int32_t> types;
    std::string champ0;
  };
  // The input type follows the key that the table needs: 3100 carries the act code alone, 3101 the
  // code and one more field, 3102 the code and two.
  const std::vector<Cas> cas = {
      {"CCAM-1", {Texte(3100, {"DEQP003"})}, {3116}, "O"},
      {"CCAM-2", {Texte(3100, {"QZJA002"})}, {3118, 3118}, "1"},
      {"CCAM-4a", {Texte(3101, {"DEQP003", "1"})}, {3111}, "1"},
      {"CCAM-7", {Texte(3100, {"ZBQK002"})}, {3112}, "Radiographie du thorax"},
      {"CCAM-37", {Texte(3102, {"DEQP003", "1", "0"})}, {3117}, "1426"},
      {"CCAM-42", {Texte(3101, {"ZBQK002", "1"})}, {3118, 3130}, "ADI"},
      {"CCAM-43a", {Texte(3102, {"HBJD001", "1", "0"})}, {3116, 3111}, "O"},
      {"TB08-1", {Texte(3120, {"571"})}, {3116}, "N"},
      {"TB09-1", {Texte(3121, {"F"}), Texte(3121, {"P"})}, {3116}, "N"},
      {"TB15-2", {}, {3111}, "4"},
  };
  for (const auto& c : cas) {
    ASSERT_EQ(Consulter(c.table, "20250601", c.entree), 0) << c.table;
    const auto sortie = Sortie();
    EXPECT_EQ(Types(sortie), c.types) << c.table;
    ASSERT_FALSE(sortie.empty());
    EXPECT_EQ(Champs(sortie[0].second).at(0), c.champ0) << c.table;
  }
  // The Alsace-Moselle Good Friday is a holiday of fund 571 only.
  ASSERT_EQ(Consulter("TB08-1", "20250418", {Texte(3120, {"571"})}), 0);
  // The day makes the difference: for 20250601 the same fund answered N in the cases above.
  EXPECT_EQ(Champs(Sortie().at(0).second).at(0), "O");
  ASSERT_EQ(Consulter("TB08-1", "20250418", {Texte(3120, {"751"})}), 0);
  EXPECT_EQ(Champs(Sortie().at(0).second).at(0), "N");
  // An unknown act, an act out of force, the price before the act existed.
  EXPECT_EQ(Consulter("CCAM-1", "20250601", {Texte(3100, {"XXXX999"})}), 0x9001);
  // The same key gives 1283 for 20100101 and 1426 for 20250601; a date before the act gives an
  // error code and not an empty answer.
  EXPECT_EQ(Consulter("CCAM-37", "20000101", {Texte(3102, {"DEQP003", "1", "0"})}), 0xD003);
  // The price depends on the date.
  ASSERT_EQ(Consulter("CCAM-37", "20100101", {Texte(3102, {"DEQP003", "1", "0"})}), 0);
  EXPECT_EQ(Champs(Sortie().at(0).second).at(0), "1283");
}

// A refusal is an ordinary answer, -99, and opens no box even with messages switched on. In the
// first pair only the leading field changes: 01 is refused for HBJD001 and 19 is accepted.
TEST_F(SrtServices, UnControleRefuseVautMoins99SansBoite) {
  Options("AffichageMessages=1\n");
  Zone("SRT", {Texte(3220, {"01", "HBJD001", "1"})});
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControlerDonnees)("C-Executant", "20250601"), -99);
  Zone("SRT", {Texte(3220, {"19", "HBJD001", "1"})});
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControlerDonnees)("C-Executant", "20250601"), 0);
  // Age control: modifier E is for children under 5.
  Zone("SRT", {Texte(3210, {"202301010000", "E"})});
  // On 20250601 a birth on 1 January 2023 makes a child of 2, who may have the modifier; the birth
  // in 1980 below makes an adult of 45.
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControlerDonnees)("C-Age-1", "20250601"), 0);
  Zone("SRT", {Texte(3210, {"198001010000", "E"})});
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControlerDonnees)("C-Age-1", "20250601"), -99);
  EXPECT_EQ(Boites(), "");
  // A control the reference does not know is an error, shown.
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControlerDonnees)("C-Inconnu", "20250601"), 0xD002);
  EXPECT_NE(Boites().find("0xD002"), std::string::npos);
}

// The zone stays after a call: a second question sends it again; mode 2
// starts SRT on the second SESAM-Vitale configuration, mode 1 on the first.
TEST_F(SrtServices, LaZoneResteEntreDeuxQuestionsEtLeMode2PrendSesamini2) {
  Zone("SRT", {Texte(3100, {"ZBQK002"})});
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_ConsulterDonnee)("CCAM-7", "20250601"), 0);
  const auto premiere = Sortie();
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_ConsulterDonnee)("CCAM-7", "20250601"), 0);
  EXPECT_EQ(Sortie(), premiere);
  const std::string journal = JournalDe("srtw32-demo.log");
  // The logged question names the group types sent with it, so finding this text twice proves that
  // the second call sent the zone again.
  const std::string question = "SRT_ConsulterDonnee donnee=\"CCAM-7\" date=\"20250601\" entree=[3100]";
  const auto un = journal.find(question);
  ASSERT_NE(un, std::string::npos) << journal;
  EXPECT_NE(journal.find(question, un + 1), std::string::npos);

  // The second configuration differs by its convention only.
  std::string ini = velorand::testing::readFile(ws_.path("etc/sesam.ini"));
  // The header "[SRT]\n" is six characters long, so srt + 6 is the start of the section's first
  // line. Without the section, a new one is added at the end.
  const auto srt = ini.find("[SRT]\n");
  if (srt == std::string::npos) ini += "\n[SRT]\nconvention=2\n";
  else ini.insert(srt + 6, "convention=2\n");
  velorand::testing::writeFile(ws_.path("etc/sesam2.ini"), ini);
  Options("Sesamini2=" + ws_.path("etc/sesam2.ini") + "\n");
  for (int mode : {2, 1}) {
    // Without this call the library would still be initialised, and the next initialisation would
    // answer 0xD600 in place of 0.
    ORVOSV(ORVOSV_SRT_TermLIB)();
    EXPECT_EQ(ORVOSV(ORVOSV_SRT_InitLIB)(mode), 0) << mode;
  }
  // The log grows at its end, so cutting at its earlier length keeps just the two initialisations
  // made by the loop.
  const std::string init = JournalDe("srtw32-demo.log").substr(journal.size());
  const auto deux = init.find(" convention=2 ");
  ASSERT_NE(deux, std::string::npos) << init;
  // The search starts from the first match, so it proves the order as well: convention 2 for mode
  // 2, then convention 1 for mode 1.
  EXPECT_NE(init.find(" convention=1 ", deux), std::string::npos) << init;
  // Puts the library back to the default options and mode 0, as it outlives this test in the
  // process.
  ORVOSV(ORVOSV_SRT_TermLIB)();
  Options("");
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_InitLIB)(0), 0);
}

// Follows one price through its life: changed from a date, read on both sides of it, saved,
// reloaded, then cancelled. The phase group is the key in each step, and the 3117 group carries
// the new price.
TEST_F(SrtServices, ModifierRelireAnnulerEtEnregistrer) {
  const std::string phase = Texte(3102, {"DEQP003", "1", "0"});
  Zone("SRT", {phase, Texte(3117, {"1500"})});
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_ModifierDonnee)("CCAM-37", "20250301"), 0);
  ASSERT_EQ(Consulter("CCAM-37", "20250601", {phase}), 0);
  auto sortie = Sortie();
  // A modified price is followed by a 3130 group holding its date of effect; the reference's own
  // price comes as 3117 alone.
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{3117, 3130}));
  EXPECT_EQ(Champs(sortie[0].second).at(0), "1500");
  EXPECT_EQ(Champs(sortie[1].second).at(0), "20250301");
  // Before its date of effect the reference's own price holds.
  ASSERT_EQ(Consulter("CCAM-37", "20250201", {phase}), 0);
  EXPECT_EQ(Types(Sortie()), std::vector<int32_t>{3117});
  // The modification leaves the output list as it was.
  ASSERT_EQ(Consulter("CCAM-7", "20250601", {Texte(3100, {"DEQP003"})}), 0);
  Zone("SRT", {phase, Texte(3117, {"abc"})});
  EXPECT_NE(ORVOSV(ORVOSV_SRT_ModifierDonnee)("CCAM-37", "20250301"), 0);
  EXPECT_EQ(Types(Sortie()), std::vector<int32_t>{3112});

  ASSERT_EQ(ORVOSV(ORVOSV_SRT_SauvegarderReferentiel)("Prix ECG"), 0);
  // The saved line holds the table, the date of effect and the price, then the three fields of the
  // key.
  EXPECT_NE(velorand::testing::readFile(ws_.path("srt/modifref.srt")).find("modification|CCAM-37|20250301|1500|DEQP003|1|0"),
            std::string::npos);
  // The saved change survives a new initialisation, then is cancelled.
  ORVOSV(ORVOSV_SRT_TermLIB)();
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_InitLIB)(0), 0);
  ASSERT_EQ(Consulter("CCAM-37", "20250601", {phase}), 0);
  EXPECT_EQ(Champs(Sortie().at(0).second).at(0), "1500");
  Zone("SRT", {phase});
  // Cancelling needs the key alone, without a price, and brings back the 1426 of the reference.
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_AnnulerModification)("CCAM-37"), 0);
  ASSERT_EQ(Consulter("CCAM-37", "20250601", {phase}), 0);
  sortie = Sortie();
  EXPECT_EQ(Types(sortie), std::vector<int32_t>{3117});
  EXPECT_EQ(Champs(sortie[0].second).at(0), "1426");
  Zone("SRT", {phase});
  // Nothing is left to cancel for this key, so the second attempt is an error and not a silent
  // success.
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_AnnulerModification)("CCAM-37"), 0xD021);
  // The version tells the save's description.
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_LireVersion)(), 0);
  EXPECT_EQ(Champs(Sortie().at(0).second).at(4), "Prix ECG");
}

TEST_F(SrtServices, RecherchesParMotCleEtParFiltre) {
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_RechercherParMotCle)("thorax", 0), 0);
  auto champs = Champs(Sortie().at(0).second);
  ASSERT_EQ(champs.at(0), "1");
  EXPECT_EQ(champs.at(1), "ZBQK002");
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_RechercherParFiltre)("HB"), 0);
  champs = Champs(Sortie().at(0).second);
  ASSERT_EQ(champs.size(), 4u);
  // The first field counts the codes that follow, so three matches make four fields.
  EXPECT_EQ(champs, (std::vector<std::string>{"3", "HBGD035", "HBJD001", "HBQK002"}));
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_RechercherParFiltre)(""), 0);
  EXPECT_GE(std::stoi(Champs(Sortie().at(0).second).at(0)), 250);
}

TEST_F(SrtServices, LaRegleDeBaseVeutDesCodesDAssociation) {
  // Builds one act line as two groups tied by the number n: its description, with the association
  // code as the twelfth field, and its price of 1426.
  auto ligne = [](const char* n, const char* code, const char* assoc) {
    return std::vector<std::string>{Texte(3420, {n, "202506010000", "0", "", code, "1", "0", "", "", "", "", assoc, "", "",
                                                 "99100001", "9"}),
                                    Texte(3411, {n, "1426"})};
  };
  std::vector<std::string> zone = {Texte(3400, {"1", "999"})};
  for (const auto& g : ligne("1", "DEQP003", "")) zone.push_back(g);
  for (const auto& g : ligne("2", "DEQP003", "")) zone.push_back(g);
  Zone("SRT", zone);
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_AppliquerRegle)("C-Base"), 0xD101);
  // A refused rule leaves no partial result behind it.
  EXPECT_TRUE(Sortie().empty());
  zone = {Texte(3400, {"1", "999"})};
  for (const auto& g : ligne("1", "DEQP003", "1")) zone.push_back(g);
  for (const auto& g : ligne("2", "DEQP003", "2")) zone.push_back(g);
  Zone("SRT", zone);
  ASSERT_EQ(ORVOSV(ORVOSV_SRT_AppliquerRegle)("C-Base"), 0);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{3421, 3421}));
  EXPECT_EQ(Champs(sortie[0].second).at(1), "1426");
  // Code 1 keeps the full price and code 2 halves it: 1426 / 2 = 713.
  EXPECT_EQ(Champs(sortie[1].second).at(1), "713");
}

TEST_F(SrtServices, LeControleCompletSignaleUnActeInconnu) {
  // The group has sixteen fields, and those not set below stay empty but keep their places.
  std::vector<std::string> acte(16);
  acte[0] = "0001", acte[1] = "202506011000", acte[3] = "XXXX999", acte[5] = "2000";
  Zone("SRT", {Texte(1610, acte), Texte(3500, {"999"})});
  // 53537 is 0xD121, in the same range as the other error codes of these tests.
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControleComplet)(), 53537);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), std::vector<int32_t>{3520});
  const auto champs = Champs(sortie[0].second);
  EXPECT_EQ(champs.at(1), "N");
  EXPECT_EQ(champs.at(4), "1");
  // This field repeats acte[0], so the message can be traced to the act line it is about.
  EXPECT_EQ(champs.at(5), "0001");
  // Only the act code changes, so the success that follows shows that the unknown code alone
  // caused the failure.
  acte[3] = "DEQP003";
  Zone("SRT", {Texte(1610, acte), Texte(3500, {"999"})});
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_ControleComplet)(), 0);
}

}  // namespace
