/*
 * Derives a practitioner's category letter from the speciality code, and reads that code from the
 * card's current situation.
 */
#include "cards/lecture_cartes.h"

#include "common/contexte.h"

#include <QTimer>

namespace velorand::cards {

void IndicesChampsGroupes4(EtatCartes& cartes) { IndicesChampsGroupes4(cartes.positions); }

QString CategoriePS(const QString& specialite) {
  bool ok = false;
  // Blanks around the code are dropped first: " 24 " gives A, 41 falls through to R.
  const int n = specialite.trimmed().toInt(&ok);
  if (!ok) return {};
  if (n == 50) return QStringLiteral("H");
  if (n >= 24 && n <= 29) return QStringLiteral("A");
  if (n >= 38 && n <= 40) return QStringLiteral("B");
  return QStringLiteral("R");
}

QString SpecialiteSituationCourante(const DonneesCPS& cps) {
  // Situation 0 counts as none, and reading field 13 takes at least 14 fields.
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return {};
  const SSVbloc& s = cps.situcps[cps.situec];
  return s.champ.size() > 13 ? DonneesCPS::champ(s, 13) : QString();
}

}  // namespace velorand::cards
