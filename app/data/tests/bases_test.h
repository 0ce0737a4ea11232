#pragma once
// Opening fresh bases for tests: SQLite files in a temporary workspace, or a
// fresh database on the test PostgreSQL server (fixture "postgres").
#include "velorand_dossiers.h"
#include "common/tests/contexte_essai.h"
#include "data/bases.h"
#include "velorand_testing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <optional>

#include <gtest/gtest.h>

#if __has_include(<QApplication>)
#include "velorand_application.h"
#endif

namespace velorand::data::test {

// A test program that links the widgets gets the one QApplication its window tests need
// (a plain QCoreApplication made first would leave them without one, whatever the order).
inline QCoreApplication& application() {
#if __has_include(<QApplication>)
  return velorand::testing::ApplicationTests();
#else
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
#endif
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

// A server's parameters from the env file postgres-start wrote in `etat`;
// none when there is no such file.
inline std::optional<ServeurPostgres> serveurDEtat(const QString& etat) {
  QFile env(etat + QStringLiteral("/env"));
  if (!env.open(QIODevice::ReadOnly)) return std::nullopt;
  ServeurPostgres s;
  for (const QByteArray& ligne : env.readAll().split('\n')) {
    const QString l = QString::fromUtf8(ligne).trimmed();
    if (l.startsWith(QLatin1String("PG_HOST="))) s.hote = l.mid(8);
    if (l.startsWith(QLatin1String("PG_PORT="))) s.port = l.mid(8).toInt();
    if (l.startsWith(QLatin1String("PG_USER="))) s.utilisateur = l.mid(8);
  }
  return s;
}

// The test server's parameters (fixture "postgres").
inline ServeurPostgres serveurTest() {
  const std::optional<ServeurPostgres> s =
      serveurDEtat(QString::fromStdString(velorand::testing::dossierServeursEssai() + "/postgres"));
  if (!s) throw std::runtime_error("no test PostgreSQL server: run the tests through ctest (fixture postgres)");
  return *s;
}

// Runs f(connection) as the test server's superuser, connected to `base`
// under the connection name `nom`, then closes that connection.
template <class F>
void avecAdmin(const QString& base, F&& f, const QString& nom = QStringLiteral("admin-test")) {
  const ServeurPostgres s = serveurTest();
  {
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nom);
    admin.setHostName(s.hote);
    admin.setPort(s.port);
    admin.setUserName(s.utilisateur);
    admin.setDatabaseName(base);
    if (!admin.open()) throw std::runtime_error(admin.lastError().text().toStdString());
    try {
      f(admin);
    } catch (...) {
      admin.close();
      throw;
    }
    admin.close();
  }
  QSqlDatabase::removeDatabase(nom);
}

inline QSqlQuery executerSur(QSqlDatabase& admin, const QString& sql) {
  QSqlQuery q(admin);
  if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + QStringLiteral(" [") + sql + u']').toStdString());
  return q;
}

// Runs statements as the test server's superuser, on one of its databases.
inline void executerAdmin(const QStringList& instructions, const QString& base = QStringLiteral("postgres")) {
  avecAdmin(base, [&](QSqlDatabase& admin) {
    for (const QString& sql : instructions) executerSur(admin, sql);
  });
}

// A role as an installer makes one: not a superuser, owning a new, empty
// database, its password read by libpq from a password file written into the
// workspace (PGPASSFILE, which child processes inherit). The test server asks
// members of velorand_motdepasse for their password.
inline ServeurPostgres nouvelleBaseAvecRole(const velorand::testing::TempWorkspace& espace) {
  ServeurPostgres s = serveurTest();
  const QString suffixe = QUuid::createUuid().toString(QUuid::Id128).left(16);
  s.utilisateur = QStringLiteral("r_") + suffixe;
  s.base = QStringLiteral("t_") + suffixe;
  const QString motdepasse = QUuid::createUuid().toString(QUuid::Id128);
  executerAdmin({QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '%2' "
                                "IN ROLE velorand_motdepasse")
                     .arg(s.utilisateur, motdepasse),
                 QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(s.base, s.utilisateur)});
  const std::string fichier = espace.path("pgpass");
  velorand::testing::writeFile(
      fichier, QStringLiteral("%1:%2:%3:%4:%5\n").arg(s.hote).arg(s.port).arg(s.base, s.utilisateur, motdepasse).toStdString());
  QFile::setPermissions(QString::fromStdString(fichier), QFile::ReadOwner | QFile::WriteOwner);
  qputenv("PGPASSFILE", QByteArray::fromStdString(fichier));
  return s;
}

// A new, empty database on the test server.
inline ServeurPostgres nouvelleBasePostgres() {
  ServeurPostgres s = serveurTest();
  s.base = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
  executerAdmin({QStringLiteral("CREATE DATABASE %1").arg(s.base)});
  return s;
}

// The bases as this program's migrations make them, kept on the test server
// as a template database named after the migrations' text: copying it takes
// a fraction of the migrations' time. One test process makes it, under a
// lock, and marks it a template once whole; a half-made one is made again.
inline QString modelePostgres() {
  static QString nom;
  if (!nom.isEmpty()) return nom;
  QCryptographicHash empreinte(QCryptographicHash::Sha1);
  const QString dossier = QStringLiteral(":/velorand/schema/migrations");
  for (const QString& f : QDir(dossier).entryList(QDir::Files, QDir::Name)) {
    QFile fichier(dossier + u'/' + f);
    if (!fichier.open(QIODevice::ReadOnly)) throw std::runtime_error("migration illisible : " + f.toStdString());
    empreinte.addData(f.toUtf8());
    empreinte.addData(fichier.readAll());
  }
  const QString modele = QStringLiteral("modele_") + QString::fromLatin1(empreinte.result().toHex().left(16));
  const ServeurPostgres s = serveurTest();
  avecAdmin(
      QStringLiteral("postgres"),
      [&](QSqlDatabase& admin) {
        executerSur(admin, QStringLiteral("SELECT pg_advisory_lock(7331)"));
        try {
          QSqlQuery q = executerSur(admin, QStringLiteral("SELECT datistemplate FROM pg_database WHERE datname = '%1'").arg(modele));
          const bool existe = q.next();
          const bool pret = existe && q.value(0).toBool();
          q.finish();
          if (!pret) {
            if (existe) executerSur(admin, QStringLiteral("DROP DATABASE %1").arg(modele));
            executerSur(admin, QStringLiteral("CREATE DATABASE %1").arg(modele));
            ParametresBases p;
            p.serveur = s;
            p.serveur->base = modele;
            BasesDonnees::ouvrir(p).reset();
            executerSur(admin, QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(modele));
          }
        } catch (...) {
          QSqlQuery(admin).exec(QStringLiteral("SELECT pg_advisory_unlock(7331)"));
          throw;
        }
        executerSur(admin, QStringLiteral("SELECT pg_advisory_unlock(7331)"));
      },
      QStringLiteral("modele-test"));
  nom = modele;
  return nom;
}

// A new database on the test server, copied from the migrated template.
inline ServeurPostgres nouvelleBasePostgresMigree() {
  const QString modele = modelePostgres();
  ServeurPostgres s = serveurTest();
  s.base = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
  avecAdmin(QStringLiteral("postgres"), [&](QSqlDatabase& admin) {
    // The template's maker may still be leaving it: a copy waits for that.
    QString erreur;
    for (int essai = 0; essai < 100; ++essai) {
      QSqlQuery q(admin);
      if (q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(s.base, modele))) return;
      erreur = q.lastError().text();
      QThread::msleep(50);
    }
    throw std::runtime_error(erreur.toStdString());
  });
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
      parametres_.serveur = nouvelleBasePostgresMigree();
    }
    bases_ = BasesDonnees::ouvrir(parametres_, [this](const QString& m) { journal_ << m; });
    journal_.clear();  // the opening's own lines (engine, files): the tests look at what follows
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
  // What a workstation of these bases holds of them.
  enum class Connexion { Autre, Meme, Aucune };
  // A workstation of these bases for the context fixture: its workspace this
  // one, its bases another connection to them, this fixture's own one (which
  // the fixture keeps), or none.
  velorand::testing::OptionsContexte poste(Dialogues* dialogues = nullptr,
                                           Connexion connexion = Connexion::Autre) const {
    velorand::testing::OptionsContexte o{.racine = espace_.root(), .dialogues = dialogues};
    if (connexion == Connexion::Autre) o.bases = [this](ContexteApplication& ctx) { ctx.bases = autrePoste(); };
    if (connexion == Connexion::Meme)
      o.bases = [this](ContexteApplication& ctx) {
        ctx.bases = std::shared_ptr<BasesDonnees>(bases_.get(), [](BasesDonnees*) {});
      };
    return o;
  }

 private:
  velorand::testing::TempWorkspace espace_;
  ParametresBases parametres_;
  std::unique_ptr<BasesDonnees> bases_;
  QStringList journal_;
};

// Fresh bases for the context fixture (common/tests/contexte_essai.h):
// SQLite files under the workspace's bd/, or a copy of the migrated template
// on the test PostgreSQL server (fixture "postgres").
inline std::function<void(ContexteApplication&)> BasesEssai(Moteur moteur = Moteur::SQLite) {
  return [moteur](ContexteApplication& ctx) {
    application();
    ParametresBases p = parametresSQLite(ctx.espace.racine.toStdString());
    if (moteur == Moteur::PostgreSQL) p.serveur = nouvelleBasePostgresMigree();
    ctx.bases = BasesDonnees::ouvrir(p);
  };
}

// What schema versions 46 and 47 add, gone: a base of an older version.
inline void RetirerAjoutsVersions46Et47(BasesDonnees& b) {
  b.executer(QStringLiteral("drop table numfacture"));
  b.executer(QStringLiteral("alter table stockage_DES drop column SDES_EMPREINTE_XML"));
  for (const char* c : {"SDES_FSE_FACTUREE", "SDES_DATE_FACTUREE"})
    b.executer(QStringLiteral("alter table brouillon_DES drop column %1").arg(QLatin1String(c)));
}

inline std::string nomMoteur(const ::testing::TestParamInfo<Moteur>& info) {
  return info.param == Moteur::SQLite ? "SQLite" : "PostgreSQL";
}

inline qint64 compter(BasesDonnees& b, const QString& sql, const QVariantList& valeurs = {}) {
  QSqlQuery q = b.executer(sql, valeurs);
  return q.next() ? q.value(0).toLongLong() : -1;
}

// Where each engine keeps its bases' version tables: the attached files'
// aliases on SQLite (the billing file is "main"), the schemas on PostgreSQL.
inline QStringList schemasVersionnes(Moteur m) {
  return m == Moteur::SQLite ? QStringList{QStringLiteral("main"), QStringLiteral("patient"), QStringLiteral("ccam"),
                                           QStringLiteral("detail")}
                             : QStringList{QStringLiteral("facturation"), QStringLiteral("patient"),
                                           QStringLiteral("brouillon"), QStringLiteral("ccam"), QStringLiteral("detail")};
}

}  // namespace velorand::data::test

namespace velorand::data {
// Test names carry the engine's name rather than its bytes.
inline void PrintTo(Moteur m, std::ostream* os) { *os << (m == Moteur::SQLite ? "SQLite" : "PostgreSQL"); }
}  // namespace velorand::data
