// The French keyboard's top row read as digits; dates stepped with single keys.
#include "common/touches_saisie.h"

#include <gtest/gtest.h>

#include <string>

using velorand::ConvertirToucheChiffre;
using velorand::ModifierDateTouche;

// Codes are written as decimal code points and results as characters: 233 is é and must give '2'.
// The hyphen, 45, gives '6' here because the flag says it did not come from the numeric keypad.
// Both ';' and ',' give the decimal point.
TEST(ToucheChiffre, RangeeDuHautEtSignes) {
  const struct { int tape, rendu; } cas[] = {
      {38, '1'}, {233, '2'}, {34, '3'}, {39, '4'}, {40, '5'}, {45, '6'}, {232, '7'}, {95, '8'}, {231, '9'},
      {224, '0'}, {41, '-'}, {61, '+'}, {59, '.'}, {58, '/'}, {44, '.'},
      // Unchanged: upper-case letters, digits, + . / * and Backspace.
      {'A', 'A'}, {'Z', 'Z'}, {'0', '0'}, {'9', '9'}, {'+', '+'}, {'.', '.'}, {'/', '/'}, {'*', '*'}, {8, 8},
  };
  for (const auto& c : cas) EXPECT_EQ(ConvertirToucheChiffre(c.tape, false), c.rendu) << c.tape;
}

TEST(ToucheChiffre, MoinsDuPaveNumeriqueEtPasDeChainage) {
  EXPECT_EQ(ConvertirToucheChiffre('-', true), '-');
  // The same code without the keypad flag is the top row's key, hence a digit.
  EXPECT_EQ(ConvertirToucheChiffre('-', false), '6');
  // ')' gives '-', never '6'.
  EXPECT_EQ(ConvertirToucheChiffre(')', false), '-');
  // The code is taken as a 16-bit number.
  EXPECT_EQ(ConvertirToucheChiffre(65536 + 38, false), '1');
}

// A step into a shorter month stops at its last day: 31/01/2024 plus a month is 29/02/2024, and
// 29/02/2024 plus a year is 28/02/2025. Letters count in lower case only, so 'Y' changes nothing.
TEST(ModifierDateTouche, PasDeJourMoisAnnee) {
  const struct { const char* texte; int touche; const char* rendu; bool avalee; } cas[] = {
      {"15/03/2024", 'm', "15/04/2024", true},  {"15/03/2024", 'a', "15/03/2023", true},
      {"15/03/2024", '-', "14/03/2024", true},  {"01/01/2024", '-', "31/12/2023", true},
      {"15/03/2024", 'y', "15/03/2025", true},  {"15/03/2024", 'n', "15/02/2024", true},
      {"15/03/2024", '+', "16/03/2024", true},  {"31/01/2024", 'm', "29/02/2024", true},
      {"29/02/2024", 'y', "28/02/2025", true},  {"15/03/2024", 'Y', "15/03/2024", false},
      {"15/03/2024", '5', "15/03/2024", false}, {"15/03/2024", 'b', "15/03/2024", false},
      {"32/13/2024", 'm', "32/13/2024", false}, {"", '+', "", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.texte) + " " + static_cast<char>(c.touche));
    // The call may overwrite the key, so each case works on a copy and still has the typed key for
    // comparison: 0 when swallowed, unchanged otherwise.
    int touche = c.touche;
    EXPECT_EQ(ModifierDateTouche(QString::fromLatin1(c.texte), touche), QString::fromLatin1(c.rendu));
    EXPECT_EQ(touche, c.avalee ? 0 : c.touche);
  }
}
