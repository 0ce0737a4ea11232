/*
 * Turns a first name, a six-digit birth date and a 13-character NIR into a 20-digit number and its
 * key. Lengths, digits and the NIR key are checked first, then the name is folded to capitals and
 * digits, the parts are joined in a fixed layout and the start of their digest is read as a
 * number. Both outputs are written only after every check has passed, except that a refused NIR
 * empties `numero`.
 */
#include "records/identite/insc.h"

#include "records/identite/identite.h"

#include <QCryptographicHash>

namespace velorand::records {

namespace {

bool chiffres(const QString& t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Expects a character already in capitals. The two entries below C0 to DF's range of capitals are
// ð, and ß, which toUpper() leaves alone.
QChar plier(QChar c) {
  switch (c.unicode()) {
    case 0xC8: case 0xC9: case 0xCA: case 0xCB:
      return u'E';
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xC5: case 0xC6:
      return u'A';
    case 0xD0: case 0xF0:
      return u'D';
    case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6: case 0xD8:
      return u'O';
    case 0xDD: case 0x178:
      return u'Y';
    case 0xC7:
      return u'C';
    case 0xCC: case 0xCD: case 0xCE: case 0xCF:
      return u'I';
    case 0xD1:
      return u'N';
    case 0xD9: case 0xDA: case 0xDB: case 0xDC:
      return u'U';
    case 0xDF:
      return u'B';
    case 0x160:
      return u'S';
    default:
      return c;
  }
}

}  // namespace

QString NormaliserPrenomINSC(const QString& prenom) {
  QString r;
  for (QChar c : prenom) {
    if (c == u' ') continue;
    // One character at a time: ß has no one-letter capital and stays itself.
    if (c != QChar(0xDF)) c = c.toUpper();
    c = plier(c);
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) r += c;
  }
  return r;
}

QString CalculerSHA256(const QString& texte) {
  return QString::fromLatin1(QCryptographicHash::hash(texte.toLatin1(), QCryptographicHash::Sha256).toHex());
}

bool CalculerINSC(const QString& prenom, const QString& nir, const QString& clenir, const QString& naissance,
                  QString& numero, QString& cle) {
  if (nir.size() != 13 || clenir.size() != 2 || naissance.size() != 6) return false;
  if (!chiffres(naissance) || !chiffres(clenir)) return false;
  int k = clenir.toInt();
  // CleNIR may overwrite its argument with the right key, so it works on `k` and the caller's
  // `clenir` stays as typed.
  if (CleNIR(nir, k) != 0) {
    numero.clear();
    return false;
  }
  const QString identite = NormaliserPrenomINSC(prenom).left(10).leftJustified(10, u' ') + naissance + nir;
  const QString empreinte = CalculerSHA256(identite);
  bool ok = false;
  // Sixteen hexadecimal digits are 64 bits, which fill a quint64 exactly.
  const quint64 n = empreinte.left(16).toULongLong(&ok, 16);
  if (!ok) return false;
  numero = QStringLiteral("%1").arg(n, 20, 10, QLatin1Char('0'));
  cle = QStringLiteral("%1").arg(97 - n % 97, 2, 10, QLatin1Char('0'));
  return true;
}

}  // namespace velorand::records
