/*
 * Reads the two payment lists afresh from the database at each call, one query each, and copies
 * the rows into plain values. Null columns become empty text or 0, so callers have no Null to
 * handle.
 */
#include "caresheet/formsoin/listes_paiement.h"

#include "common/outils_texte.h"
#include "data/bases.h"

#include <QSqlQuery>
#include <QVariant>

namespace velorand::caresheet {

QStringList LireBanques(data::BasesDonnees& bases) {
  QStringList noms;
  QSqlQuery q = bases.executer(QStringLiteral("select nom from banque"));
  while (q.next()) noms.append(q.value(0).isNull() ? QString() : q.value(0).toString());
  return noms;
}

// The filter also drops modes whose ident is Null, since Null<10 is not true in SQL; only tous
// returns them.
QList<ModeReglement> LireModesReglement(data::BasesDonnees& bases, bool tous) {
  QList<ModeReglement> modes;
  QSqlQuery q = bases.executer(tous ? QStringLiteral("select ident, libelle from modereglement")
                                    : QStringLiteral("select ident, libelle from modereglement where ident<10"));
  while (q.next()) {
    ModeReglement m;
    m.ident = q.value(0).isNull() ? 0 : static_cast<int>(NombreEnTete(q.value(0).toString()));
    m.libelle = q.value(1).isNull() ? QString() : q.value(1).toString();
    modes.append(m);
  }
  return modes;
}

}  // namespace velorand::caresheet
