#pragma once
// Opening fresh bases for tests: SQLite files in a temporary workspace, or a
// fresh database on the test PostgreSQL server (fixture "postgres").
#include "data/bases.h"
#include "velorand_testing.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <gtest/gtest.h>

namespace velorand::data::test {

inline QCoreApplication& application() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

inline ParametresBases parametresSQLite(const std::string& racine) {
  const QString bd = QString::fromStdString(racine) + QStringLiteral("/bd/");
  ParametresBases p;
  p.chemins.facturation = bd + QStringLiteral("sesam32.mdb");
  p.chemins.envoi = p.chemins.facturation;
  p.chemins.brouillon = p.chemins.facturation;
  p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
  p.chemins.ccam = bd + QStringLiteral("CCAM.mdb");
  p.chemins.detail = bd + QStringLiteral("detail.mdb");
  return p;
}

// The test server's parameters, from the env file that postgres-start wrote.
inline ServeurPostgres serveurTest() {
  QFile env(QStringLiteral(VELORAND_TESTSERVERS_DIR "/postgres/env"));
  if (!env.open(QIODevice::ReadOnly))
    throw std::runtime_error("no test PostgreSQL server: run the tests through ctest (fixture postgres)");
  ServeurPostgres s;
  for (const QByteArray& ligne : env.readAll().split('\n')) {
    const QString l = QString::fromUtf8(ligne).trimmed();
    if (l.startsWith(QLatin1String("PG_HOST="))) s.hote = l.mid(8);
    if (l.startsWith(QLatin1String("PG_PORT="))) s.port = l.mid(8).toInt();
    if (l.startsWith(QLatin1String("PG_USER="))) s.utilisateur = l.mid(8);
  }
  return s;
}

// A new, empty database on the test server.
inline ServeurPostgres nouvelleBasePostgres() {
  ServeurPostgres s = serveurTest();
  s.base = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
  {
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin-test"));
    admin.setHostName(s.hote);
    admin.setPort(s.port);
    admin.setUserName(s.utilisateur);
    admin.setDatabaseName(QStringLiteral("postgres"));
    if (!admin.open()) throw std::runtime_error(admin.lastError().text().toStdString());
    QSqlQuery q(admin);
    if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(s.base))) throw std::runtime_error(q.lastError().text().toStdString());
    admin.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin-test"));
  return s;
}

// Fresh bases of one engine; a test workspace lives as long as the object.
class BasesDeTest {
 public:
  explicit BasesDeTest(Moteur moteur) {
    application();
    if (moteur == Moteur::SQLite) {
      parametres_ = parametresSQLite(espace_.root());
    } else {
      parametres_.serveur = nouvelleBasePostgres();
    }
    bases_ = BasesDonnees::ouvrir(parametres_, [this](const QString& m) { journal_ << m; });
  }
  BasesDonnees& operator*() { return *bases_; }
  BasesDonnees* operator->() { return bases_.get(); }
  const ParametresBases& parametres() const { return parametres_; }
  const QStringList& journal() const { return journal_; }
  // A second, independent connection to the same bases (another workstation).
  std::unique_ptr<BasesDonnees> autrePoste() const { return BasesDonnees::ouvrir(parametres_); }
  void fermer() { bases_.reset(); }
  void rouvrir() { bases_ = BasesDonnees::ouvrir(parametres_); }
  const velorand::testing::TempWorkspace& espace() const { return espace_; }

 private:
  velorand::testing::TempWorkspace espace_;
  ParametresBases parametres_;
  std::unique_ptr<BasesDonnees> bases_;
  QStringList journal_;
};

inline std::string nomMoteur(const ::testing::TestParamInfo<Moteur>& info) {
  return info.param == Moteur::SQLite ? "SQLite" : "PostgreSQL";
}

inline qint64 compter(BasesDonnees& b, const QString& sql, const QVariantList& valeurs = {}) {
  QSqlQuery q = b.executer(sql, valeurs);
  return q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace velorand::data::test

namespace velorand::data {
// Test names carry the engine's name rather than its bytes.
inline void PrintTo(Moteur m, std::ostream* os) { *os << (m == Moteur::SQLite ? "SQLite" : "PostgreSQL"); }
}  // namespace velorand::data
