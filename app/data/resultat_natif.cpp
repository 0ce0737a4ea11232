// What the kept statements on the engines' own interfaces share
// (resultat_natif.h); tested with them against Qt's drivers in
// tests/test_execution_sqlite.cpp and tests/test_execution_postgres.cpp.
#include "data/resultat_natif.h"

#include <QSqlError>
#include <QSqlQuery>

namespace velorand::data {

void ResultatNatif::setLastError(const QSqlError& e) {
  enEchec_ = e.isValid();
  QSqlResult::setLastError(e);
}

bool ResultatNatif::fetchFirst() {
  if (at() != QSql::BeforeFirstRow) return false;
  return fetchNext();
}

bool ResultatNatif::fetch(int i) {
  if (!isActive() || i < 0) return false;
  if (at() == i) return true;
  if (at() > i || at() == QSql::AfterLastRow) return false;
  while (at() < i)
    if (!fetchNext()) return false;
  return true;
}

ResultatNatif* resultatNatif(QSqlQuery& q) {
  return dynamic_cast<ResultatNatif*>(const_cast<QSqlResult*>(q.result()));
}

}  // namespace velorand::data
