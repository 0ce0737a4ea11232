/*
 * Turns a typed character code into the digit or sign above it on the key, in a single switch: 41
 * gives 45, which is not then turned into 54.
 */
#include "caresheet/touche_chiffre.h"

#include <QtGlobal>

namespace velorand {

int ConvertirToucheChiffre(int code, bool moinsPaveNumerique) {
  // Only the low 16 bits choose the case, so 65574 counts as 38; the default returns the full
  // code.
  switch (static_cast<qint16>(code)) {
    case 38: return 49;    // & 1
    case 233: return 50;   // é 2
    case 34: return 51;    // " 3
    case 39: return 52;    // ' 4
    case 40: return 53;    // ( 5
    case 45: return moinsPaveNumerique ? 45 : 54;  // - 6
    case 232: return 55;   // è 7
    case 95: return 56;    // _ 8
    case 231: return 57;   // ç 9
    case 224: return 48;   // à 0
    case 41: return 45;    // ) -
    case 61: return 43;    // = +
    case 59: return 46;    // ; .
    case 58: return 47;    // : /
    case 44: return 46;    // , .
    default: return code;
  }
}

}  // namespace velorand
