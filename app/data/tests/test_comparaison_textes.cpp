// test-servers: postgres
// Text columns compare through the program's own comparison, under a name of
// its own on SQLite: a tool without it refuses the indexes rather than check
// or rebuild them in another order; a base of the previous version is moved
// to it.
#include "bases_test.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

const QStringList kNoms{QStringLiteral("Éa"), QStringLiteral("éb"), QStringLiteral("Éc"), QStringLiteral("éd"),
                        QStringLiteral("Ée"), QStringLiteral("zoo"), QStringLiteral("Abc"), QStringLiteral("abd")};
// The program's order: case folded, accented letters after the ASCII ones.
const QStringList kOrdre{QStringLiteral("Abc"), QStringLiteral("abd"), QStringLiteral("zoo"), QStringLiteral("Éa"),
                         QStringLiteral("éb"),  QStringLiteral("Éc"),  QStringLiteral("éd"),  QStringLiteral("Ée")};

QStringList fichiers(const ParametresBases& p) {
  return {p.chemins.facturation, p.chemins.patient, p.chemins.ccam, p.chemins.detail};
}

// Runs statements on a plain connection to one file (no comparison of the
// program's); the first row of the last one, or its error.
QString brut(const QString& fichier, const QStringList& instructions) {
  QString resultat;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outil"));
    db.setDatabaseName(fichier);
    if (!db.open()) return db.lastError().text();
    QSqlQuery q(db);
    for (const QString& sql : instructions) {
      if (!q.exec(sql)) {
        resultat = QStringLiteral("ERREUR ") + q.lastError().text();
        break;
      }
      resultat = q.next() ? q.value(0).toString() : QString();
    }
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("outil"));
  return resultat;
}

void insererNoms(BasesDonnees& b) {
  for (const QString& n : kNoms) {
    b.executer(QStringLiteral("insert into praticien (nomps, noidentfac) values (?, '1')"), {n});
    b.executer(QStringLiteral("insert into patient (nom) values (?)"), {n});
  }
}

void verifierRecherchesEtOrdre(BasesDonnees& b) {
  for (const QString& n : kNoms) {
    EXPECT_EQ(compter(b, QStringLiteral("select count(*) from praticien where nomps = ?"), {n.toUpper()}), 1) << n.toStdString();
    EXPECT_EQ(compter(b, QStringLiteral("select count(*) from patient where nom = ?"), {n.toLower()}), 1) << n.toStdString();
  }
  QStringList ordre;
  QSqlQuery q = b.executer(QStringLiteral("select nom from patient where nom is not null order by nom"));
  while (q.next()) ordre << q.value(0).toString();
  EXPECT_EQ(ordre, kOrdre);
}

}  // namespace

// The base of the previous version: its columns said NOCASE, which the
// program replaced with its comparison, so its indexes are in the program's
// order (a plain check finds rows missing from them).
TEST(ComparaisonTextes, UneBaseDeLaVersionPrecedenteNommeLaComparaisonDuProgramme) {
  BasesDeTest b(Moteur::SQLite);
  insererNoms(*b);
  // What later versions add is not there yet.
  b->executer(QStringLiteral("alter table ENVOI_LOT drop column ENV_MESSAGE_ID"));
  RetirerAjoutsVersions46Et47(*b);
  b.fermer();
  for (const QString& f : fichiers(b.parametres())) {
    const QString cookie = brut(f, {QStringLiteral("PRAGMA schema_version")});
    brut(f, {QStringLiteral("PRAGMA writable_schema = ON"),
             QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'COLLATE VELORAND_FR', 'COLLATE NOCASE')"),
             QStringLiteral("PRAGMA schema_version = %1").arg(cookie.toInt() + 1),
             QStringLiteral("DELETE FROM versionschema WHERE version > 40"), QStringLiteral("PRAGMA user_version = 40")});
    ASSERT_EQ(brut(f, {QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%VELORAND_FR%'")}),
              QStringLiteral("0"));
  }
  EXPECT_NE(brut(b.parametres().chemins.facturation, {QStringLiteral("PRAGMA integrity_check")}), QStringLiteral("ok"));

  b.rouvrir();
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  for (const QString& s : schemasVersionnes(Moteur::SQLite)) {
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from %1.sqlite_master where sql like '%nocase%'").arg(s)), 0)
        << s.toStdString();
    EXPECT_GT(compter(*b, QStringLiteral("select count(*) from %1.sqlite_master where sql like '%COLLATE VELORAND_FR%'").arg(s)), 0)
        << s.toStdString();
    QSqlQuery v = b->executer(QStringLiteral("PRAGMA %1.integrity_check").arg(s));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), QStringLiteral("ok")) << s.toStdString();
  }
  verifierRecherchesEtOrdre(*b);
  b.fermer();
  for (const QString& f : {b.parametres().chemins.facturation, b.parametres().chemins.patient}) {
    const QString verification = brut(f, {QStringLiteral("PRAGMA integrity_check")});
    EXPECT_TRUE(verification.contains(QStringLiteral("no such collation sequence: VELORAND_FR"))) << verification.toStdString();
  }
}

// Accented texts written by the program: a tool without its comparison
// refuses to check or rebuild the indexes (it would order them otherwise), and
// leaves them as they were.
TEST(ComparaisonTextes, UnOutilSansLaComparaisonRefuseLesIndexAuLieuDeLesMalLire) {
  BasesDeTest b(Moteur::SQLite);
  insererNoms(*b);
  // What later versions add is not there yet.
  b->executer(QStringLiteral("alter table ENVOI_LOT drop column ENV_MESSAGE_ID"));
  RetirerAjoutsVersions46Et47(*b);
  b.fermer();
  const QString patient = b.parametres().chemins.patient;
  for (const char* sql : {"PRAGMA integrity_check", "REINDEX", "VACUUM"}) {
    const QString r = brut(patient, {QLatin1String(sql)});
    EXPECT_TRUE(r.startsWith(QStringLiteral("ERREUR")) && r.contains(QStringLiteral("no such collation sequence: VELORAND_FR")))
        << sql << " : " << r.toStdString();
  }
  b.rouvrir();
  verifierRecherchesEtOrdre(*b);
  QSqlQuery v = b->executer(QStringLiteral("PRAGMA patient.integrity_check"));
  ASSERT_TRUE(v.next());
  EXPECT_EQ(v.value(0).toString(), QStringLiteral("ok"));
}

// The comparison a connection of another tool of the program's registers.
TEST(ComparaisonTextes, UneConnexionQuiLInstalleLitLesIndex) {
  BasesDeTest b(Moteur::SQLite);
  insererNoms(*b);
  // What later versions add is not there yet.
  b->executer(QStringLiteral("alter table ENVOI_LOT drop column ENV_MESSAGE_ID"));
  RetirerAjoutsVersions46Et47(*b);
  b.fermer();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outil-velorand"));
    db.setDatabaseName(b.parametres().chemins.patient);
    ASSERT_TRUE(db.open());
    InstallerComparaisonTextes(db);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from patient where nom = 'ÉB'")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("outil-velorand"));
}

// Both engines: a text compares without regard to case, accented capitals
// included, before and after a base of the previous version is migrated.
class ComparaisonMoteurs : public ::testing::TestWithParam<Moteur> {};

TEST_P(ComparaisonMoteurs, UneBaseMigreeDeLaVersion40CompareSansCasse) {
  BasesDeTest b(GetParam());
  b->executer(QStringLiteral("insert into patient (nom) values (?)"), {QStringLiteral("Émile")});
  for (const QString& s : schemasVersionnes(GetParam())) b->executer(QStringLiteral("delete from %1.versionschema where version > 40").arg(s));
  b->executer(QStringLiteral("alter table ENVOI_LOT drop column ENV_MESSAGE_ID"));
  RetirerAjoutsVersions46Et47(*b);  // added by later versions
  b.fermer();
  b.rouvrir();
  EXPECT_EQ(b->versionSchema(), BasesDonnees::versionCourante());
  for (const QString& s : schemasVersionnes(GetParam())) {
    EXPECT_EQ(compter(*b, QStringLiteral("select max(version) from %1.versionschema").arg(s)), BasesDonnees::versionCourante());
  }
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient where nom = ?"), {QStringLiteral("ÉMILE")}), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient where nom = ?"), {QStringLiteral("émile")}), 1);
  if (GetParam() == Moteur::PostgreSQL) {
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from information_schema.columns where table_schema = 'patient' "
                                         "and table_name = 'patient' and column_name = 'nom' and udt_name = 'citext'")),
              1);
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ComparaisonMoteurs, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
