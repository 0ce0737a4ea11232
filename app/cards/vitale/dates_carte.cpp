/*
 * Rearranges numeric card dates by character position and gives other text a fallback: 20270630
 * becomes 30/06/2027 or 270630.
 */
#include "cards/vitale/dates_carte.h"

namespace velorand::cards {

namespace {
bool dateNumerique(const QString& t) {
  if (t.size() < 6) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}
}  // namespace

QString FormatDateCarte(const QString& texte) {
  if (!dateNumerique(texte)) return texte;
  // Fixed positions are used, so an hhmm after the eighth character is ignored.
  return texte.mid(6, 2) + u'/' + texte.mid(4, 2) + u'/' + texte.left(4);
}

QString DateCarteAAMMJJ(const QString& texte) {
  if (!dateNumerique(texte)) return QStringLiteral("000000");
  return texte.mid(2, 2) + texte.mid(4, 2) + texte.mid(6, 2);
}

}  // namespace velorand::cards
