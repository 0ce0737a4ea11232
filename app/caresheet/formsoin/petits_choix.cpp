#include "caresheet/formsoin/petits_choix.h"

#include "data/bases.h"

#include <QSqlQuery>

namespace velorand {

QList<Remplacement> ChargerRemplacements(data::BasesDonnees& bases, const QString& identremplacant, int situation) {
  QList<Remplacement> liste;
  QSqlQuery q = bases.executer(
      QStringLiteral("select ident, identremplace, situationremplace, idps from remplacant "
                     "where identremplacant = ? and situationremplacant = ? order by ident"),
      {identremplacant, situation});
  while (q.next()) {
    Remplacement r;
    r.ident = q.value(0).toInt();
    r.identremplace = q.value(1).toString();
    r.situationremplace = q.value(2).toInt();
    QSqlQuery p = bases.executer(QStringLiteral("select nomps, prenomps from praticien where noidentfac = ? and idps = ?"),
                                 {r.identremplace.left(8), q.value(3)});
    if (p.next()) {
      r.nom = p.value(0).toString();
      r.prenom = p.value(1).toString();
    }
    liste << r;
  }
  return liste;
}

bool ModeReglementChoisi(const QList<QVariant>& identifiants, int index) {
  return index >= 0 && index < identifiants.size() && identifiants[index].toInt() != 10;
}

}  // namespace velorand
