/*
 * Replaces the year of a birth date with the typed one, stopping at the first failed test.
 */
#include "beneficiaries/siecle.h"

namespace velorand::beneficiaries {

CorrectionSiecle CorrigerSiecleNaissance(const QString& naissance, const QString& reponse, int anneeCourante) {
  // Padding makes a short or empty answer fail the digit test.
  const QString annee = reponse.left(4).leftJustified(4, u' ');
  CorrectionSiecle r;
  for (const QChar c : annee)
    if (c < u'0' || c > u'9') {
      r.message = QStringLiteral("Année de naissance invalide");
      return r;
    }
  if (annee.right(2) != naissance.mid(2, 2)) {
    r.message = QStringLiteral("Seul le siècle de l'année de naissance peut être modifié");
    return r;
  }
  // For 19450312, 2045 passes the test above but stops here in 2026.
  if (annee.toInt() > anneeCourante) {
    r.message = QStringLiteral("Année de naissance invalide");
    return r;
  }
  r.naissance = annee + naissance.mid(4);
  return r;
}

}  // namespace velorand::beneficiaries
