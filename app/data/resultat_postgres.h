#pragma once
// On PostgreSQL a kept statement that returns no row (the save's units) runs
// on libpq's own interface: Qt's driver, at each run, names every value
// bound (":N") and writes each into the text of an EXECUTE statement that
// the server parses again, as much processor time as the rest of the save's
// store. Sent as parameters, the values reach the same input function of
// each parameter's type that the driver's quoted texts reach; a value the
// server would read otherwise when written (a date and time, a boolean,
// bytes, a double outside a number column...) makes the run go the driver's
// way, through the driver, on the same prepared statement. Errors carry the
// driver's texts and codes.

#include "data/libpq_pilote.h"
#include "data/resultat_natif.h"

#include <QSqlQuery>

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace velorand::data {

class ResultatPostgres final : public ResultatNatif {
 public:
  explicit ResultatPostgres(const QSqlDriver* driver) : ResultatNatif(driver) {}
  ~ResultatPostgres() override { liberer(); }

  // Prepares sql on the server when it returns no row and the connection
  // is idle (outside any transaction: a refusal leaves nothing to undo);
  // false otherwise, nothing left on the server.
  bool preparerSansLignes(const QString& sql);
  bool lancer(const QVariantList& valeurs);

 protected:
  QVariant data(int i) override { return interne_ ? interne_->value(i) : QVariant(); }
  bool isNull(int i) override { return interne_ ? interne_->isNull(i) : true; }
  bool reset(const QString& sql) override;
  bool prepare(const QString& sql) override;
  bool exec() override;
  bool fetchNext() override;
  bool fetchLast() override;
  int size() override { return interne_ ? interne_->size() : -1; }
  int numRowsAffected() override { return interne_ ? interne_->numRowsAffected() : lignesTouchees_; }
  QSqlRecord record() const override { return interne_ ? interne_->record() : QSqlRecord(); }
  QVariant lastInsertId() const override;

 private:
  PGconn* connexion() const { return connexionPostgres(driver()); }
  // The connection it was prepared on. A connection opened again after a
  // loss may get the old one's address: its server process tells them apart.
  bool memeConnexion(PGconn* c) const { return c && c == conn_ && PQbackendPID(c) == pid_; }
  bool parametresPrets(PGconn* c, const QVariantList& valeurs);
  std::unique_ptr<QSqlQuery> requeteDuPilote() const;
  void debuter();
  bool suivre(bool ok);
  bool parLeTexte(const QVariantList& valeurs);
  bool conclure(PGresult* r, PGconn* c);
  void liberer();

  QByteArray nom_;            // of the statement prepared on the server
  PGconn* conn_ = nullptr;    // the connection it was prepared on
  int pid_ = 0;               // its server process
  std::vector<Oid> types_;    // of its parameters
  std::string tampon_;                 // the run's parameters, end to end
  std::vector<qsizetype> decalages_;   // each one's place in tampon_; -1: Null
  std::vector<const char*> pointeurs_;
  std::unique_ptr<QSqlQuery> interne_;  // the driver's query that ran for this one, if one did
  bool preparePilote_ = false;          // interne_ holds the statement, prepared by the driver
  int lignes_ = 0;
  int lignesTouchees_ = 0;
};

// A kept query over a statement returning no row, prepared on libpq's own
// interface; none when the statement returns rows, the connection is in a
// transaction or the server refuses it (the driver then prepares it and says why).
std::unique_ptr<QSqlQuery> requetePostgres(const QSqlDatabase& db, const QString& sql);

}  // namespace velorand::data
