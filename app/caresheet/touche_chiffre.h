#pragma once
// The French keyboard's top row typed without Shift gives & é " ' ( - è _ ç à
// ) =: numeric, date and code fields read it as the digits above them.

namespace velorand {

// The character code to use in place of `code` (Windows-1252 code points;
// the same as Unicode for these characters). A code no rule knows comes back
// unchanged; a converted code is never converted again. The minus stays a
// minus when the last key-down was the numeric keypad's (moinsPaveNumerique).
int ConvertirToucheChiffre(int code, bool moinsPaveNumerique);

}  // namespace velorand
