// test-servers: postgres
// The rate rows reach a workspace made before them, once, and only when its
// table still holds the delivered rows; a new workspace holds each row once.
#include "velorand_dossiers.h"
#include "taux_test.h"

#include "pricing/taux_tables.h"

#include <QDir>
#include <QFile>

using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::pricing;

namespace {

// Checks that opening an older workspace brings its tauremb1 table the newer rate rows, numbered
// from 7 up, without doubling them or touching a table that was replaced. ouvrirVersion2 builds
// and trims the old base, the test edits it and closes it, and a second opening with the fixture's
// own parameters runs the remaining migrations. The text ends inside its where clause so that a
// test can append a further condition.
const QString kLignesNouvelles = QStringLiteral("select count(*) from tauremb1 where numero >= 7");

class MigrationTaux : public ::testing::TestWithParam<Moteur> {
 protected:
  MigrationTaux() {
    application();
    if (GetParam() == Moteur::SQLite)
      parametres_ = parametresSQLite(espace_.root());
    else
      parametres_.serveur = nouvelleBasePostgres();
  }
  // Runs once the test body has ended, so the BasesDonnees handles held there are already closed
  // when the base is removed.
  ~MigrationTaux() override { velorand::pricing::test::supprimerBase(parametres_); }

  // Bases at schema version 2, as a workspace made before the rate rows.
  std::unique_ptr<BasesDonnees> ouvrirVersion2() {
    // A folder holding just the first two scripts makes the opening stop at schema version 2,
    // which the check below confirms; a failed copy would show there too.
    const QString dossier = QString::fromStdString(espace_.path("migrations2"));
    QDir().mkpath(dossier);
    for (const char* f : {"0001_schema_initial.sql", "0002_comparaison_sans_casse.sql"})
      QFile::copy(QString::fromStdString(velorand::testing::dossierSource() + "/data/schema/migrations/") + QLatin1String(f),
                  dossier + u'/' + QLatin1String(f));
    // The folder is changed on a copy. parametres_ keeps its own migrations, so the next opening
    // with it goes on to the current version.
    ParametresBases p = parametres_;
    p.dossierMigrations = dossier;
    auto b = BasesDonnees::ouvrir(p);
    EXPECT_EQ(b->versionSchema(), 2);
    // The rows that workspace was made with.
    b->executer(QStringLiteral("delete from tauremb1 where numero >= 7"));
    return b;
  }

  int taux(BasesDonnees& b, const char* couverture, const char* ald) {
    DemandeTaux d;
    d.regime = 1;
    d.categorie = QStringLiteral("R");
    d.couverture = QString::fromLatin1(couverture);
    d.ald = QString::fromLatin1(ald);
    d.accident = QStringLiteral("N");
    d.dateDroits = QDate(2011, 3, 15);
    d.acte = QStringLiteral("C");
    // The lookup answers 1 even when it finds no rate, as the 0 expected before the migration
    // shows, so callers must compare the rate returned and not rely on this status.
    EXPECT_EQ(ChercherTauxRemboursement(b, d), 1);
    return d.taux;
  }

  velorand::testing::TempWorkspace espace_;
  ParametresBases parametres_;
};

}  // namespace

TEST_P(MigrationTaux, UnEspaceAncienRecoitLesLignesUneFois) {
  {
    auto b = ouvrirVersion2();
    EXPECT_EQ(compter(*b, kLignesNouvelles), 0);
    EXPECT_EQ(taux(*b, "10100", "O"), 0);
    // A row the practice added for one of the codes stays the only one.
    b->executer(QStringLiteral("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                               "ald, tauxremb, justifexo) values (100, ?, ?, 1, 'R', '00190', null, 80, 0)"),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(3999, 12, 31))});
  }
  // The block above has closed the version 2 base; this opening is the one that migrates it.
  auto b = BasesDonnees::ouvrir(parametres_);
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  // A new workspace holds 31 such rows. Here the practice's row 100 already covers code 00190, so
  // one delivered row is left out and 30 arrive; the bound at 100 keeps that added row out of the
  // count.
  EXPECT_EQ(compter(*b, kLignesNouvelles + QStringLiteral(" and numero < 100")), 30);
  EXPECT_EQ(taux(*b, "10100", "O"), 100);
  EXPECT_EQ(taux(*b, "10100", "N"), 70);
  EXPECT_EQ(taux(*b, "00190", "N"), 80);
  // Closes the base before it is opened again. A plain assignment would open the second handle
  // while the first was still alive.
  b.reset();
  b = BasesDonnees::ouvrir(parametres_);
  EXPECT_EQ(compter(*b, kLignesNouvelles + QStringLiteral(" and numero < 100")), 30);
}

TEST_P(MigrationTaux, UneTableRemplaceeNeRecoitRien) {
  {
    auto b = ouvrirVersion2();
    // The reference update replaced the delivered rows by its own.
    b->executer(QStringLiteral("delete from tauremb1"));
    b->executer(QStringLiteral("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                               "tauxremb, justifexo) values (1, ?, ?, 1, 'A', '00100', 60, 0)"),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(3999, 12, 31))});
  }
  auto b = BasesDonnees::ouvrir(parametres_);
  // The single row is numbered 1 like a delivered one, yet nothing is added: the number alone does
  // not make the table count as untouched.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from tauremb1")), 1);
}

TEST_P(MigrationTaux, UnNouvelEspaceTientChaqueLigneUneFois) {
  auto b = BasesDonnees::ouvrir(parametres_);
  EXPECT_EQ(compter(*b, kLignesNouvelles), 31);
  // SQL grouping puts Nulls together, so two rows that both have a Null ald or prest would be
  // counted as doubles here.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from (select regimepat, typeps, codecouverture, ald, prest "
                                       "from tauremb1 group by regimepat, typeps, codecouverture, ald, prest "
                                       "having count(*) > 1) doubles")),
            0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, MigrationTaux, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
