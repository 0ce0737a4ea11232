#include "acts/detail_biologie.h"

#include "data/bases.h"

#include <QSqlQuery>
#include <QStringList>

namespace velorand::actes {

bool DET_DecouperListePlus(data::BasesDonnees& bases, int specialite, const QString& texte, QList<int>* codes) {
  if (texte.isEmpty() || specialite != 37) return true;
  QList<int> lus;
  QList<QStringList> incompatibles;
  for (const QString& morceau : texte.split(u'+')) {
    bool nombre = false;
    const int code = morceau.trimmed().toInt(&nombre);
    if (!nombre || code <= 0) return false;
    QSqlQuery q = bases.executer(QStringLiteral("select codesincompatibles from tnb where code = ?"), {code});
    if (!q.next()) return false;
    lus << code;
    incompatibles << q.value(0).toString().split(u';', Qt::SkipEmptyParts);
  }
  for (int i = 0; i < lus.size(); ++i)
    for (int j = 0; j < lus.size(); ++j)
      for (const QString& c : incompatibles[i])
        if (i != j && c.trimmed().toInt() == lus[j]) return false;
  if (codes) *codes << lus;
  return true;
}

}  // namespace velorand::actes
