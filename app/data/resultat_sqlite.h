#pragma once
// The statements the data layer keeps on a SQLite connection run on SQLite's
// own interface (ResultatSQLite): Qt's driver, at each run of a kept
// statement, makes a ":N" name for every value bound, copies the values
// twice, describes the row's columns anew and builds its error objects, as
// much work as SQLite's own for the save's small writes. ResultatSQLite
// binds, runs and reads as the driver does (the same values stored, the same
// rows given, the same error codes and texts), so what a caller sees is the
// same. The connection's live ones are finalized before it closes, as the
// driver does with its own.

#include "data/resultat_natif.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace velorand::data {

class ResultatSQLite;

struct RegistreSQLite {
  sqlite3* connexion = nullptr;
  std::unordered_set<ResultatSQLite*> vivants;
  // Before the connection closes: sqlite3_close refuses a connection with a
  // statement left.
  void finaliserTout();
};

class ResultatSQLite final : public ResultatNatif {
 public:
  ResultatSQLite(const QSqlDriver* driver, std::shared_ptr<RegistreSQLite> registre);
  ~ResultatSQLite() override;

  // Binds valeurs (the driver's mapping) and runs the statement up to its
  // first row, as the driver's exec does.
  bool lancer(const QVariantList& valeurs);
  void finaliser();

 protected:
  QVariant data(int i) override;
  bool isNull(int i) override { return data(i).isNull(); }
  bool reset(const QString& sql) override { return prepare(sql) && exec(); }
  bool prepare(const QString& sql) override;
  bool exec() override { return lancer(boundValues()); }
  // Forward only, as the data layer's queries are.
  bool fetchNext() override;
  bool fetchLast() override;
  int size() override { return -1; }
  int numRowsAffected() override;
  QVariant lastInsertId() const override;
  QSqlRecord record() const override;
  void detachFromResultSet() override;

 private:
  // The columns as the driver describes them: name, table and declared
  // type kept from run to run, the type of the first row's value each run.
  struct Description {
    QString nom;
    QString table;
    int type = QMetaType::UnknownType;  // from the declared type; Unknown: none declared
  };

  int lier(int n, const QVariant& v);
  bool avancer(bool premiere);
  void lire();
  QSqlRecord decrire() const;
  static int typeDeclare(const QString& nom);
  QSqlError erreur(const QString& texte, QSqlError::ErrorType genre, int code) const;
  bool echecNombre();
  bool echecSansInstruction();

  std::shared_ptr<RegistreSQLite> registre_;
  sqlite3_stmt* stmt_ = nullptr;
  int colonnes_ = 0;
  int preparations_ = 0;  // SQLite's own preparations of stmt_ again, after a change of schema
  QVariantList valeurs_;
  QByteArray octets_;         // the ASCII texts bound, end to end
  char* curseur_ = nullptr;   // where the next one goes
  QVariantList ligne_;             // the current row's values
  bool premiereEnAttente_ = false;  // the run's first step, not given yet
  bool premiere_ = false;           // its answer
  bool fin_ = false;
  std::vector<int> typesPremiere_;  // SQLite's type of each value of the first row; -1 when none
  mutable std::vector<Description> descriptions_;
  mutable std::optional<QSqlRecord> enregistrement_;
  mutable QSqlRecord decrit_;  // the last description made, for the types typesDecrits_
  mutable std::vector<int> typesDecrits_;
};

std::unique_ptr<QSqlQuery> requeteSQLite(const QSqlDatabase& db, const std::shared_ptr<RegistreSQLite>& registre);

}  // namespace velorand::data
