/*
 * Checks the conversion between Windows-1252 and UTF-8 in both directions, then the mapping of
 * Windows paths onto the workspace root.
 */
#include <gtest/gtest.h>

#include "velorand/text1252.h"
#include "velorand/workspace.h"
#include "velorand_testing.h"

using namespace velorand;

TEST(Texte1252, ChaqueOctetFaitLAllerRetour) {
  std::string all;
  // Zero is left out here; the "a\0b" case below covers it.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = text1252::toUtf8(all);
  EXPECT_EQ(text1252::fromUtf8(utf8), all);
}

TEST(Texte1252, CaracteresConnus) {
  struct Case {
    // std::string, not const char*, so that the case with an embedded NUL keeps its three bytes.
    std::string cp1252, utf8;
  } cases[] = {
      {"H\xE9l\xE8ne", "Hélène"},
      {"\x80", "€"},
      {"\x9C", "œ"},
      {"\xA4", "¤"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text1252::toUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(text1252::fromUtf8(c.utf8), c.cp1252);
  }
}

TEST(Texte1252, EntreesIntraduisiblesEtInvalides) {
  // One '?' per character, not per byte: six UTF-8 bytes give two.
  EXPECT_EQ(text1252::fromUtf8("日本"), "??");
  // E9 opens a three-byte UTF-8 sequence but 't' cannot continue it, so the input comes back
  // unchanged.
  EXPECT_EQ(text1252::fromUtf8("\xE9t\xE9"), "\xE9t\xE9");  // already Windows-1252
}

TEST(EspaceDeTravail, RameneLesCheminsWindows) {
  velorand::testing::TempWorkspace ws;
  const std::string r = ws.root();
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"c:\\windows\\sesam.ini", r + "/etc/sesam.ini"},
      {"C:\\WINDOWS\\galss.ini", r + "/etc/galss.ini"},
      {"C:\\ORVOsv32.log", r + "/ORVOsv32.log"},
      {"C:\\", r},
      {"data\\sesam32.db", r + "/data/sesam32.db"},
      {"/var/lib/x", "/var/lib/x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(workspace::localPath(c.in), c.out) << c.in;
}
