/*
 * Turns the rows of table remplacant that match a set of substitute numbers and one situation into
 * a list, then completes each entry with a second query on praticien. Each number gets its own
 * placeholder, so the values must be bound in the order of the question marks.
 */
#include "cards/cps/remplacements.h"

#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::cards {

QList<Remplacement> ChargerRemplacements(data::BasesDonnees& bases, const QStringList& identremplacants,
                                         int situation) {
  QList<Remplacement> liste;
  if (identremplacants.isEmpty()) return liste;
  QStringList marques;
  QVariantList valeurs;
  for (const QString& id : identremplacants) {
    marques << QStringLiteral("?");
    valeurs << id;
  }
  // Bound last, as its placeholder follows the list: two numbers give "in (?,?)" and three values.
  valeurs << situation;
  QSqlQuery q = bases.executer(
      QStringLiteral("select ident, identremplace, situationremplace, idps from remplacant where identremplacant in "
                     "(%1) and situationremplacant = ? order by situationremplace, ident")
          .arg(marques.join(u',')),
      valeurs);
  while (q.next()) {
    Remplacement r;
    r.ident = q.value(0).toInt();
    r.identremplace = q.value(1).toString().trimmed();
    r.situationremplace = q.value(2).toInt();
    r.idps = q.value(3).toString().trimmed().toInt();
    liste << r;
  }
  q.finish();
  for (Remplacement& r : liste) {
    // Only the first eight characters of identremplace are compared with noidentfac.
    QSqlQuery p = bases.executer(QStringLiteral("select nomps, prenomps from praticien where noidentfac = ? and idps = ?"),
                                 {r.identremplace.left(8), r.idps});
    if (p.next()) {
      r.nom = p.value(0).toString();
      r.prenom = p.value(1).toString();
    }
  }
  return liste;
}

}  // namespace velorand::cards
