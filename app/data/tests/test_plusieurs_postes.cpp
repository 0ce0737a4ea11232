// test-servers: postgres
// Several workstations on one database, each a process of its own: four
// starting together on an empty database, or on a base one migration behind,
// apply each migration once (one of them changes data); four adding the same
// new banks and prescribers at once keep one row of each and see no error.
// On PostgreSQL as a role that is not a superuser, its password in a password
// file; on SQLite on one shared workspace.
#include "velorand_dossiers.h"
#include "bases_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <memory>
#include <vector>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// The migration of the tests: it adds a row and moves a counter, so that a
// second run would show.
const char* kMigrationEssai =
    "-- base: facturation\n"
    "INSERT INTO banquemedecin (nom) VALUES ('ESSAI-MIGRATION');\n"
    "UPDATE numlot SET nolot = nolot + 1;\n";

class PlusieursPostes : public ::testing::TestWithParam<Moteur> {
 protected:
  PlusieursPostes() {
    application();
    ini_ = QString::fromStdString(espace_.path("etc/vlsoin.ini"));
    if (GetParam() == Moteur::PostgreSQL) {
      const ServeurPostgres s = nouvelleBaseAvecRole(espace_);
      velorand::testing::writeFile(ini_.toStdString(), QStringLiteral("[postgresql]\nserveur=%1\nport=%2\nbase=%3\n"
                                                                       "utilisateur=%4\n")
                                                           .arg(s.hote)
                                                           .arg(s.port)
                                                           .arg(s.base, s.utilisateur)
                                                           .toStdString());
    } else {
      const ParametresBases p = parametresSQLite(espace_.root());
      velorand::testing::writeFile(ini_.toStdString(), QStringLiteral("[general]\nbasefactu=%1\nbasebrouillon=%1\n"
                                                                       "baseenvoi=%1\nbasepatient=%2\n")
                                                           .arg(p.chemins.facturation, p.chemins.patient)
                                                           .toStdString());
    }
    // Version 1 alone, and version 1 then the test's own migration 2.
    for (const char* d : {"migrations1", "migrations2"}) QDir().mkpath(QString::fromStdString(espace_.path(d)));
    const QString premiere = QString::fromStdString(velorand::testing::dossierSource() + "/data/schema/migrations/0001_schema_initial.sql");
    for (const char* d : {"migrations1", "migrations2"})
      QFile::copy(premiere, QString::fromStdString(espace_.path(std::string(d) + "/0001_schema_initial.sql")));
    velorand::testing::writeFile(espace_.path("migrations2/0002_essai.sql"), kMigrationEssai);
  }

  ParametresBases parametres(const char* migrations) const {
    ParametresBases p = LireParametresBases(ini_, {QString::fromStdString(espace_.root())});
    p.dossierMigrations = QString::fromStdString(espace_.path(migrations));
    return p;
  }

  // Starts n workstations, lets them go at the same instant, and returns
  // their exit codes (with what each wrote on error).
  std::vector<std::pair<int, std::string>> postes(int n, const char* migrations, const QStringList& action) {
    const QString depart = QString::fromStdString(espace_.path("depart"));
    QFile::remove(depart);
    std::vector<std::unique_ptr<QProcess>> processus;
    QStringList prets;
    for (int i = 0; i < n; ++i) {
      auto p = std::make_unique<QProcess>();
      const QString pret = QString::fromStdString(espace_.path("pret" + std::to_string(i)));
      QFile::remove(pret);
      prets << pret;
      p->start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand_data_poste"),
               QStringList{ini_, QString::fromStdString(espace_.path(migrations)), pret, depart} + action);
      processus.push_back(std::move(p));
    }
    QElapsedTimer t;
    t.start();
    auto tousPrets = [&] {
      for (const QString& p : prets)
        if (!QFileInfo::exists(p)) return false;
      return true;
    };
    while (!tousPrets() && t.elapsed() < 60000) QThread::msleep(5);
    EXPECT_TRUE(tousPrets());
    velorand::testing::writeFile(depart.toStdString(), "go");
    std::vector<std::pair<int, std::string>> codes;
    for (auto& p : processus) {
      const bool fini = p->waitForFinished(120000);
      if (!fini) p->kill(), p->waitForFinished(5000);
      codes.emplace_back(fini && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                         p->readAllStandardError().toStdString());
    }
    return codes;
  }

  // Each base's rows of its version table: one per migration applied.
  void verifierVersions(BasesDonnees& b, int derniere) {
    const QStringList schemas = schemasVersionnes(GetParam());
    for (const QString& s : schemas) {
      EXPECT_EQ(compter(b, QStringLiteral("select max(version) from %1.versionschema").arg(s)), derniere) << s.toStdString();
      EXPECT_EQ(compter(b, QStringLiteral("select count(*) from %1.versionschema").arg(s)),
                compter(b, QStringLiteral("select count(distinct version) from %1.versionschema").arg(s)))
          << s.toStdString();
    }
  }

  velorand::testing::TempWorkspace espace_;
  QString ini_;
};

TEST_P(PlusieursPostes, QuatrePremiersDemarragesSimultanesSurUneBaseVide) {
  for (const auto& [code, erreur] : postes(4, "migrations2", {QStringLiteral("ouvrir")})) EXPECT_EQ(code, 0) << erreur;
  auto b = BasesDonnees::ouvrir(parametres("migrations2"));
  EXPECT_EQ(b->versionSchema(), 2);
  verifierVersions(*b, 2);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from banquemedecin where nom = 'ESSAI-MIGRATION'")), 1);
  // The row that migration 1 adds, moved once by migration 2; the
  // reference data came once.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from numlot")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select nolot from numlot")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from jourferies where dateferie = ?"), {b->valeurDate(QDate(2011, 6, 2))}),
            1);
}

TEST_P(PlusieursPostes, QuatreDemarragesSimultanesMigrentUneFois) {
  BasesDonnees::ouvrir(parametres("migrations1"));
  for (const auto& [code, erreur] : postes(4, "migrations2", {QStringLiteral("ouvrir")})) EXPECT_EQ(code, 0) << erreur;
  auto b = BasesDonnees::ouvrir(parametres("migrations2"));
  verifierVersions(*b, 2);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from banquemedecin where nom = 'ESSAI-MIGRATION'")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select nolot from numlot")), 1);
}

// A migration that fails leaves the bases as they were, lock released: the
// next start with a sound one applies it.
TEST_P(PlusieursPostes, UneMigrationEnEchecNeLaisseRienDeCote) {
  BasesDonnees::ouvrir(parametres("migrations1"));
  QDir().mkpath(QString::fromStdString(espace_.path("migrations3")));
  QFile::copy(QString::fromStdString(espace_.path("migrations1/0001_schema_initial.sql")),
              QString::fromStdString(espace_.path("migrations3/0001_schema_initial.sql")));
  velorand::testing::writeFile(espace_.path("migrations3/0002_essai.sql"),
                               std::string(kMigrationEssai) + "INSERT INTO tableabsente (x) VALUES (1);\n");
  EXPECT_THROW(BasesDonnees::ouvrir(parametres("migrations3")), ErreurBase);
  auto b = BasesDonnees::ouvrir(parametres("migrations2"));
  verifierVersions(*b, 2);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from banquemedecin where nom = 'ESSAI-MIGRATION'")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select nolot from numlot")), 1);
}

TEST_P(PlusieursPostes, LeMemeNomAjouteParQuatrePostesALaFois) {
  auto b = BasesDonnees::ouvrir(parametres("migrations1"));
  const qint64 prescripteurs = compter(*b, QStringLiteral("select count(*) from prescripteur"));
  // Ten names, the same for the four: their commits are serialised on
  // SQLite, and forty each kept a loaded disk's slowest waiter near the
  // lock's wait.
  constexpr int noms = 10;
  for (const auto& [code, erreur] :
       postes(4, "migrations1", {QStringLiteral("noms"), QStringLiteral("Meme"), QString::number(noms)}))
    EXPECT_EQ(code, 0) << erreur;
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from banque where nom like 'Meme %'")), noms);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from prescripteur")), prescripteurs + noms);
  // Names compare without regard to case: another spelling is the same row.
  EXPECT_FALSE(b->insererSiAbsent(QStringLiteral("banque"), {QStringLiteral("nom")}, {QStringLiteral("MEME 7")}));
  EXPECT_TRUE(b->insererSiAbsent(QStringLiteral("banque"), {QStringLiteral("nom")}, {QStringLiteral("Autre")}));
  EXPECT_THROW(b->insererSiAbsent(QStringLiteral("banque; drop table banque"), {QStringLiteral("nom")}, {1}), ErreurBase);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, PlusieursPostes, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
