#pragma once
// What the kept statements on SQLite's and libpq's own interfaces share
// (resultat_sqlite.h, resultat_postgres.h): whether the last run failed,
// known without copying its error, and the forward-only moves of Qt's
// drivers over the rows a subclass steps through with fetchNext.

#include <QSqlRecord>
#include <QSqlResult>

namespace velorand::data {

class ResultatNatif : public QSqlResult {
 public:
  bool enEchec() const { return enEchec_; }
  // The columns as record() gives them, for the query that wraps this one
  // (which sets the current row's values itself).
  QSqlRecord colonnes() const { return record(); }

 protected:
  explicit ResultatNatif(const QSqlDriver* driver) : QSqlResult(driver) {}
  // lastError() copies the error: enEchec_ says whether one is set.
  void setLastError(const QSqlError& e) override;
  bool fetchFirst() override;
  bool fetch(int i) override;

 private:
  bool enEchec_ = false;  // lastError().isValid()
};

// The query's result when it is one of these; none otherwise.
ResultatNatif* resultatNatif(QSqlQuery& q);

}  // namespace velorand::data
