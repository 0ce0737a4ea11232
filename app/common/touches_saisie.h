#pragma once
// Keys typed into entry fields. The French keyboard's top row typed without
// Shift gives & é " ' ( - è _ ç à ) =: numeric, date and code fields read it
// as the digits above them. Date fields step with single keys.

#include <QString>

namespace velorand {

// The character code to use in place of `code` (Windows-1252 code points;
// the same as Unicode for these characters). A code no rule knows comes back
// unchanged; a converted code is never converted again. The minus stays a
// minus when the last key-down was the numeric keypad's (moinsPaveNumerique).
int ConvertirToucheChiffre(int code, bool moinsPaveNumerique);

// y/a one year later/earlier, m/n one month, +/- one day, on a valid date
// "dd/mm/yyyy": the new text, and the key set to 0 (swallowed). Any other
// key or text: the text unchanged, the key left alone.
QString ModifierDateTouche(const QString& texte, int& touche);

}  // namespace velorand
