/*
 * Maps a typed key to the character a field should receive, or applies it to a date as a step.
 * Neither function keeps state: the caller passes in what it knows of the last key and reads the
 * outcome from the result and, for dates, from the key itself.
 */
#include "common/touches_saisie.h"

#include "common/conversions.h"

#include <QDate>
#include <QtGlobal>

namespace velorand {

int ConvertirToucheChiffre(int code, bool moinsPaveNumerique) {
  // Only the low 16 bits choose the case: 65574 (65536 + 38) acts as 38 and gives 49, while an
  // unmatched code is returned whole.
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

QString ModifierDateTouche(const QString& texte, int& touche) {
  const QDate date = LireDateSaisie(texte);
  if (!date.isValid()) return texte;
  QDate nouvelle;
  switch (touche) {
    case 'y': nouvelle = date.addYears(1); break;
    case 'a': nouvelle = date.addYears(-1); break;
    case 'm': nouvelle = date.addMonths(1); break;
    case 'n': nouvelle = date.addMonths(-1); break;
    case '+': nouvelle = date.addDays(1); break;
    case '-': nouvelle = date.addDays(-1); break;
    default: return texte;
  }
  // Reached only after a step was made; the early returns above leave the key for the field to
  // handle.
  touche = 0;
  return nouvelle.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace velorand
