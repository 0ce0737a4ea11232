// The developers' self-test exports through the loaded library.

#include <filesystem>
#include <vector>

#include "sesam_orvosv.h"

using namespace orvosv_test;
using AutoTests = AvecSesam;

namespace {
// Overlapping matches count too, since the search resumes one character after each hit: "aa" is
// found twice in "aaa".
size_t Occurrences(const std::string& texte, const std::string& motif) {
  size_t n = 0;
  for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
  return n;
}
}  // namespace

TEST_F(AutoTests, LAllerRetourDuCodecDonneQuatreGroupesIdentiques) {
  Options("AffichageBlocsSSV=1\nFichierSeul=1\n");
  ORVOSV(ORVOSV_LireConfiguration)();
  // Taken after the configuration is read, so the comparison at the end sees only what the
  // self-test itself changes.
  const auto avant = Sortie();
  // Drops what the configuration call may have logged, so that the counts of 4 below cover the
  // self-test alone.
  std::filesystem::remove(ws_.path("log/ORVOsv32.log"));
  EXPECT_EQ(ORVOSV(ORVOSV_TestDataBloc)(), 0);
  const std::string journal = Journal();
  EXPECT_EQ(Occurrences(journal, "[Type 1034] : "), 4u);
  EXPECT_EQ(Occurrences(journal, "   Champ 001 = \"AB123011\" [8]"), 4u);
  EXPECT_EQ(Occurrences(journal, "   Champ 005 = \"\" [0]"), 4u);
  // The length 522 is the 520 dashes plus the two angle brackets.
  EXPECT_EQ(Occurrences(journal, "   Champ 009 = \"<" + std::string(520, '-') + ">\" [522]"), 4u);
  // The literal is split because a hex escape takes every hex digit after it, and the "c" that
  // follows would be read as one.
  EXPECT_NE(journal.find("D\xE9" "composition du bloc original"), std::string::npos);
  EXPECT_EQ(Sortie(), avant);
}

TEST_F(AutoTests, LesPassagesFseEtLotLaissentLeursZonesVides) {
  EXPECT_EQ(ORVOSV(ORVOSV_TestFse)(), 0xF810);  // the SSV library got an empty FSE
  EXPECT_NE(JournalSsv().find("lecteurs=\"CPS\"/\"Vitale\" code_porteur=absent document=1 mode=3 entree=0 octets"),
            std::string::npos);
  // 15 is the exact text length: 6 type digits, a 4-byte marker, 1 value byte and the closing
  // marker.
  EXPECT_EQ(ORVOSV(ORVOSV_CompleterFSE)("000005<#F>x<#F>", 15), -5);

  EXPECT_EQ(ORVOSV(ORVOSV_TestLot)(), 0xB009);  // a lot of nothing but the empty closing group
  // The 4 bytes are one encoded group: 2 for type 0, 1 for the area length and 1 for the empty
  // field's zero length.
  EXPECT_NE(JournalSsv().find("lecteurs=\"CPS1\"/\"SV2\" code_porteur=fourni zones=1 entree=4 octets groupes=[0] "
                              "groupe_final=0(1 champ(s), 0 octets)"),
            std::string::npos)
      << JournalSsv();
  EXPECT_EQ(ORVOSV(ORVOSV_CompleterLot)("000006<#F>x<#F>", 15), -5);
}

// The mail decoder run on its fixed folders: without them nothing happens;
// a message there becomes its received file and leaves the source folder.
TEST_F(AutoTests, LeDecodeurDeMessagerieTourneSurSesDossiersFixes) {
  EXPECT_EQ(ORVOSV(ORVOSV_Test)(0), 0);
  // The return value is 0 with or without a message, so only the files tell the two runs apart.
  EXPECT_FALSE(std::filesystem::exists(ws_.path("temp/BAL.OUT")));

  const std::string source = ws_.path("temp/BAL/99925072/In/et0001.txt");
  velorand::testing::writeFile(source,
                               "From: oc@example.invalid\r\nSubject: XX/00000123/ARL\r\nMIME-Version: 1.0\r\n"
                               "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                               "Content-Description: ARL/00001\r\n\r\nQVJMIGR1IGxvdA==\r\n");
  EXPECT_EQ(ORVOSV(ORVOSV_Test)(0), 0);
  EXPECT_EQ(velorand::testing::readFile(ws_.path("temp/BAL.OUT/00000000/In/ARL00001")), "ARL du lot");
  EXPECT_TRUE(std::filesystem::exists(ws_.path("temp/BAL.OUT/00000000/In/ETA00001")));
  EXPECT_FALSE(std::filesystem::exists(source));
}
