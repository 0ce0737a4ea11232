/*
 * Builds a SQLite file on its own named connection and fills it with the tables and rows a test
 * asks for. The constructor opens the file and lays down the tables of the schema level, then the
 * helpers turn names and values into SQL that passes through executer. An SQL statement that fails
 * there throws with its text, so a badly prepared base stops the test early.
 */
#pragma once
// Reference bases for the reference update: small SQLite files holding the
// tables a test names, at schema level 131, 140 or 160.
#include "velorand_testing.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <stdexcept>

namespace velorand::settings::test {

// mutuelles4 in its stored order, without numero.
inline const QStringList& ColonnesMutuelles() {
  // Built once, on the first call; callers share the same list by reference.
  static const QStringList k = [] {
    QStringList c;
    for (const char* n :
         {"numcontrat", "typecontrat", "convent", "typeps", "typepresta", "presta", "stmalpres", "malpres", "stnrpres",
          "nrres", "ortpres", "phres", "stratlimit", "tauxlimit", "limite1", "limforfait", "franchise", "seuil",
          "typassure", "obsstrateg", "obslimit", "specialite", "identsignataire", "libellesignataire",
          "libelleorganisme", "typeconvention", "criteresecondaire", "typeaccord", "Routage", "hote", "domaine", "oper",
          "aiguillageSTS", "activationsts", "dreannul", "dremodif", "conventiongroupee", "attestationpapier",
          "mutnumcorresp"})
      c << QString::fromLatin1(n);
    return c;
  }();
  return k;
}

class BaseReferenceTest {
 public:
  // The random connection name lets several bases be open at once in the same process without
  // replacing one another in Qt's connection registry.
  BaseReferenceTest(const QString& chemin, int niveau) : chemin_(chemin), nom_(QUuid::createUuid().toString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom_);
    db.setDatabaseName(chemin_);
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    // Levels add up: 131 creates nothing here, 140 creates PARAMETRES, and 160 creates both
    // PARAMETRES and a0t2.
    if (niveau >= 140) executer(QStringLiteral("create table PARAMETRES (nom text, valeur text)"));
    if (niveau >= 160)
      executer(QStringLiteral("create table a0t2 (convention integer, coord text, qd text, declamt integer, IPS text, "
                              "CMUC integer, specialite integer, nonspecialite integer)"));
  }
  ~BaseReferenceTest() {
    // The handle is a temporary that is gone by the end of this statement, so removeDatabase finds
    // no copy still in use. The false argument keeps Qt from reopening the connection just to
    // close it.
    QSqlDatabase::database(nom_, false).close();
    QSqlDatabase::removeDatabase(nom_);
  }
  const QString& chemin() const { return chemin_; }

  // A table of text-affinity columns (no type: values kept as given).
  void table(const QString& nom, const QStringList& colonnes) {
    executer(QStringLiteral("create table %1 (%2)").arg(nom, colonnes.join(QLatin1Char(','))));
  }
  void ligne(const QString& table, const QStringList& colonnes, const QVariantList& valeurs) {
    QStringList m;
    // One placeholder per column: three columns give "?,?,?". The values must follow the order of
    // the columns.
    for (qsizetype i = 0; i < colonnes.size(); ++i) m << QStringLiteral("?");
    executer(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, colonnes.join(QLatin1Char(',')), m.join(QLatin1Char(','))),
             valeurs);
  }
  // n generated rows in one transaction.
  template <typename F>
  void lignes(const QString& table, const QStringList& colonnes, int n, F valeurs) {
    // Without the transaction SQLite would commit every insert on its own, which is slow for a
    // large n.
    QSqlDatabase db = QSqlDatabase::database(nom_, false);
    db.transaction();
    for (int i = 0; i < n; ++i) ligne(table, colonnes, valeurs(i));
    db.commit();
  }
  void executer(const QString& sql, const QVariantList& valeurs = {}) {
    QSqlQuery q(QSqlDatabase::database(nom_, false));
    q.prepare(sql);
    for (const QVariant& v : valeurs) q.addBindValue(v);
    if (!q.exec()) throw std::runtime_error((q.lastError().text() + QStringLiteral(" [") + sql + u']').toStdString());
  }

 private:
  QString chemin_;
  QString nom_;
};

}  // namespace velorand::settings::test
