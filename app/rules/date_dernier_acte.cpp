/*
 * Takes the maximum over the dated entry lines: text that gives no valid date is skipped, while an
 * empty one ends the scan.
 */
#include "rules/date_dernier_acte.h"

#include "common/contexte.h"
#include "common/conversions.h"

namespace velorand::rules {

QDate DateDernierActe(const sheet::EtatFeuille& feuille) {
  QDate derniere(1900, 1, 1);
  for (const sheet::lignesaisie& l : feuille.saisiefse) {
    if (l.datesaisie.isEmpty()) break;
    const QDate d = LireDateSaisie(l.datesaisie);
    if (d.isValid() && d > derniere) derniere = d;
  }
  return derniere;
}

}  // namespace velorand::rules
