/*
 * Derives a 20-digit identifier and its key from a person's first name, birth date and NIR.
 * CalculerINSC empties its outputs, has CleNIRValide check the NIR, then hashes the name as
 * PrenomINSC lays it out, the date and the NIR, in that order. No state is kept between calls.
 */
#include "beneficiaries/insc.h"

#include <QCryptographicHash>

namespace velorand::beneficiaires {

namespace {

bool chiffres(const QString& t) {
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return !t.isEmpty();
}

}  // namespace

QString PrenomINSC(const QString& prenom) {
  QString r;
  // Decomposed, an accented letter is its base letter and marks that are dropped.
  for (const QChar c : prenom.normalized(QString::NormalizationForm_KD).toUpper()) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    r += (c >= u'A' && c <= u'Z') ? c : QChar(u' ');
  }
  r = r.trimmed();
  return r.left(10).leftJustified(10, u' ');
}

bool CleNIRValide(const QString& nir, const QString& cle) {
  if (nir.size() != 13 || cle.size() != 2 || !chiffres(cle)) return false;
  QString n = nir.toUpper();
  // Corsica: the department letters stand for numbers in the key only.
  if (n.mid(5, 2) == QLatin1String("2A"))
    n.replace(5, 2, QStringLiteral("19"));
  else if (n.mid(5, 2) == QLatin1String("2B"))
    n.replace(5, 2, QStringLiteral("18"));
  if (!chiffres(n)) return false;
  const qint64 v = n.toLongLong();
  // The remainder runs from 0 to 96, so the key runs from 1 to 97: a NIR divisible by 97 has key
  // 97, and "00" never matches.
  return 97 - v % 97 == cle.toInt();
}

bool CalculerINSC(const QString& prenom, const QString& nir, const QString& clenir, const QString& naissance,
                  QString& numero, QString& cle) {
  numero.clear();
  cle.clear();
  if (naissance.size() != 6 || !chiffres(naissance) || !CleNIRValide(nir, clenir)) return false;
  const QByteArray graine = (PrenomINSC(prenom) + naissance + nir.toUpper()).toLatin1();
  const QByteArray empreinte = QCryptographicHash::hash(graine, QCryptographicHash::Sha256);
  quint64 v = 0;
  // The first digest byte ends up as the most significant.
  for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<quint8>(empreinte[i]);
  // The largest 64-bit value has 20 digits; smaller ones are filled with zeros on the left.
  numero = QStringLiteral("%1").arg(v, 20, 10, QLatin1Char('0'));
  cle = QStringLiteral("%1").arg(97 - v % 97, 2, 10, QLatin1Char('0'));
  return true;
}

}  // namespace velorand::beneficiaires
