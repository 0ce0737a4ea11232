/*
 * Checks the folding of names to unaccented capitals, digits and blanks, first on whole words,
 * then on the 256-entry table indexed by Windows-1252 code. Text and byte forms must fold alike.
 */
#include <gtest/gtest.h>

#include "common/pliage.h"

using namespace velorand;

TEST(Pliage, Noms) {
  struct {
    QString entree, attendu;
  } cas[] = {{"Élève", "ELEVE"},
             {"porte-clés", "PORTE CLES"},
             {"aujourd'hui", "AUJOURD HUI"},
             {"Œuvre", " UVRE"},  // Œ is in the blank range, not OE
             {"straße", "STRABE"},
             {"ABC 0123456789", "ABC 0123456789"},
             {"", ""},
             {"Ñandú Ÿvette Æsir ÿ", "NANDU  VETTE ASIR Y"},
             {"ÀÁÂÃÄÅàáâãäå", "AAAAAAAAAAAA"},
             {"Çç×÷Øø", "CC  OO"},
             {"Ðð Þþ Ýý", "DD    YY"},
             {"a\u20ACb", "A B"},       // € has a code (128) that folds to a blank
             {"a\u4E2Db", "A B"}};      // no Windows-1252 code: "?" then a blank
  for (auto& c : cas) {
    const QString plie = MajusculeSansAccent(c.entree);
    EXPECT_EQ(plie, c.attendu) << c.entree.toStdString();
    // One character gives exactly one, so positions in the folded text match the original; this is
    // why ß becomes a single B.
    EXPECT_EQ(plie.size(), c.entree.size());
  }
  EXPECT_EQ(CaractereMajuscule(u'é'), QChar(u'E'));
  EXPECT_EQ(CaractereMajuscule(u'@'), QChar(u' '));
}

TEST(Pliage, TableParPlages) {
  const auto& t = TableMajuscules();
  for (int c = 0; c < 256; ++c) {
    // From 192 up everything folds to a letter except ×, Þ, ÷ and þ (215, 222, 247, 254). Codes
    // 128 to 191 are blanks, even letters such as Œ (140) and Ÿ (159).
    const bool lettreOuChiffre = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                 (c >= 192 && c != 215 && c != 222 && c != 247 && c != 254);
    if (!lettreOuChiffre) {
      EXPECT_EQ(t[c], ' ') << c;
    } else {
      EXPECT_TRUE((t[c] >= 'A' && t[c] <= 'Z') || (t[c] >= '0' && t[c] <= '9')) << c;
    }
  }
  // The loop accepts any capital or digit, so these lines fix exact results.
  EXPECT_EQ(t['a'], 'A');
  EXPECT_EQ(t['z'], 'Z');
  EXPECT_EQ(t[223], 'B');
  EXPECT_EQ(t[255], 'Y');
  EXPECT_EQ(t[198], 'A');
  EXPECT_EQ(t[230], 'A');
  // The byte form folds the same way.
  EXPECT_EQ(MajusculeSansAccent(QByteArray("\xC9l\xE8ve\x8C", 6)), QByteArray("ELEVE "));
}
