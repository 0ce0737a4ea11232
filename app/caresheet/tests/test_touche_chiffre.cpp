// The French keyboard's top row read as digits.
#include "caresheet/touche_chiffre.h"

#include <gtest/gtest.h>

using velorand::ConvertirToucheChiffre;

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
  EXPECT_EQ(ConvertirToucheChiffre('-', false), '6');
  // ')' gives '-', never '6'.
  EXPECT_EQ(ConvertirToucheChiffre(')', false), '-');
  // The code is taken as a 16-bit number.
  EXPECT_EQ(ConvertirToucheChiffre(65536 + 38, false), '1');
}
