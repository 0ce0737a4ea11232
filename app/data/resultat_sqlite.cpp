// The statements kept on a SQLite connection, on SQLite's own interface
// (resultat_sqlite.h); tested against Qt's driver in tests/test_execution_sqlite.cpp.
#include "data/resultat_sqlite.h"

namespace velorand::data {

void RegistreSQLite::finaliserTout() {
  for (ResultatSQLite* r : vivants) r->finaliser();
  connexion = nullptr;
}
// A query of the kept statements on a SQLite connection.
std::unique_ptr<QSqlQuery> requeteSQLite(const QSqlDatabase& db, const std::shared_ptr<RegistreSQLite>& registre) {
  auto q = std::make_unique<QSqlQuery>(new ResultatSQLite(db.driver(), registre));
  q->setForwardOnly(true);
  return q;
}

ResultatSQLite* resultatSQLite(QSqlQuery& q) {
  return dynamic_cast<ResultatSQLite*>(const_cast<QSqlResult*>(q.result()));
}

}  // namespace velorand::data
