// The kept statements on a server run on libpq's own interface
// (resultat_postgres.h); tested against Qt's driver in tests/test_execution_postgres.cpp.
#include "data/resultat_postgres.h"

#include <charconv>
#include <cmath>

namespace velorand::data {

bool centiemesSimples(double d, std::string& tampon) {
  if (!(d > -10000.0 && d < 10000.0)) return false;
  const double c = d * 100.0;
  const long long k = std::llround(c);
  if (double(k) / 100.0 != d) return false;
  const unsigned long long a = k < 0 ? 0ULL - (unsigned long long)(k) : (unsigned long long)(k);
  char t[16];
  char* o = t;
  if (k < 0) *o++ = '-';
  o = std::to_chars(o, t + sizeof t, a / 100).ptr;
  const unsigned f = unsigned(a % 100);
  if (f != 0) {
    *o++ = '.';
    *o++ = char('0' + f / 10);
    if (f % 10 != 0) *o++ = char('0' + f % 10);
  }
  *o++ = '\0';
  tampon.append(t, std::size_t(o - t));
  return true;
}
// A kept query over a statement returning no row, prepared on libpq's own
// interface; none when the statement returns rows, the connection is in a
// transaction or the server refuses it (the driver then prepares it and says why).
std::unique_ptr<QSqlQuery> requetePostgres(const QSqlDatabase& db, const QString& sql) {
  auto* r = new ResultatPostgres(db.driver());
  if (!r->preparerSansLignes(sql)) {
    delete r;
    return nullptr;
  }
  auto q = std::make_unique<QSqlQuery>(r);
  q->setForwardOnly(true);
  return q;
}

ResultatPostgres* resultatPostgres(QSqlQuery& q) {
  return dynamic_cast<ResultatPostgres*>(const_cast<QSqlResult*>(q.result()));
}

}  // namespace velorand::data
