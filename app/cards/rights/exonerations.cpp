/*
 * Builds the choices with two queries: the first puts the default label near the top without
 * testing its regime, the second walks the whole table by label and keeps the rows whose
 * couvertequiv suits the regime asked.
 */
#include "cards/rights/exonerations.h"

#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::cards::rights {

QList<EntreeExoneration> ListeExonerations(data::BasesDonnees& base, const QString& regime) {
  const QString kDefaut = QStringLiteral("Pas d'exo taux régime général");
  QList<EntreeExoneration> liste{{QString(), 0}};
  QSqlQuery d = base.executer(QStringLiteral("select ident from libellevitale where libelle = ?"), {kDefaut});
  if (d.next()) liste.append({kDefaut, d.value(0).toInt()});
  QSqlQuery q = base.executer(QStringLiteral("select ident, libelle, couvertequiv from libellevitale order by libelle"));
  while (q.next()) {
    const QString equivalent = q.value(2).isNull() ? QString() : q.value(2).toString();
    // A null or any length other than five drops the row, so the cut below always finds its two
    // characters: "10712" gives "07".
    if (equivalent.size() != 5) continue;
    const QString r = equivalent.mid(1, 2);
    const bool propre = regime == QLatin1String("07") || regime == QLatin1String("10");
    // Regime "07" keeps only "07" rows, while "01" keeps "01" or "02" but loses "07", "09" and
    // "10".
    if (propre ? r != regime
               : (r == QLatin1String("07") || r == QLatin1String("09") || r == QLatin1String("10")))
      continue;
    const QString libelle = q.value(1).isNull() ? QString() : q.value(1).toString();
    // The default stands first, once: twice in one list, it would seem two choices.
    if (libelle.isEmpty() || (libelle == kDefaut && liste.size() > 1 && liste[1].libelle == kDefaut)) continue;
    liste.append({libelle, q.value(0).toInt()});
  }
  return liste;
}

}  // namespace velorand::cards::rights
