// test-servers: postgres
// The statements executer keeps prepared, on both engines: a statement run
// again while a caller still reads it gives each its own rows; a caller that
// drops a query half read holds no lock; a failed run, a wrong count of
// values and a schema change are each met as without the cache.
#include "banque_test.h"
#include "bases_test.h"

#include <QSqlRecord>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class InstructionsGardees : public ::testing::TestWithParam<Moteur> {};

const QString kLecture = QStringLiteral("select nom from banque where nom like ? order by nom");

QStringList noms(QSqlQuery q) {
  QStringList l;
  while (q.next()) l << q.value(0).toString();
  return l;
}

// SQLite only: Qt's PostgreSQL driver streams a forward-only read, and no
// other statement may run on the connection before its last row.
TEST(InstructionsGardeesSQLite, UneLectureEnCoursGardeSesLignesQuandLaMemeInstructionRepart) {
  BasesDeTest b(Moteur::SQLite);
  for (const char* nom : {"G1", "G2", "G3"}) b->executer(kInsertionBanque, {QString::fromLatin1(nom)});
  QStringList externes, internes;
  {
    QSqlQuery q = b->executer(kLecture, {QStringLiteral("G%")});
    while (q.next()) {
      externes << q.value(0).toString();
      // The same text while the first query is under way, then again once it went back.
      internes << noms(b->executer(kLecture, {QStringLiteral("G%")})).join(u',');
      internes << noms(b->executer(kLecture, {q.value(0).toString()})).join(u',');
    }
  }
  EXPECT_EQ(externes, (QStringList{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")}));
  EXPECT_EQ(internes, (QStringList{QStringLiteral("G1,G2,G3"), QStringLiteral("G1"), QStringLiteral("G1,G2,G3"),
                                   QStringLiteral("G2"), QStringLiteral("G1,G2,G3"), QStringLiteral("G3")}));
  EXPECT_EQ(noms(b->executer(kLecture, {QStringLiteral("G%")})).size(), 3);
}

TEST_P(InstructionsGardees, UneLectureAbandonneeNeRetientRienEtUnEchecLaisseLInstructionUtilisable) {
  BasesDeTest b(GetParam());
  for (const char* nom : {"A1", "A2"}) b->executer(kInsertionBanque, {QString::fromLatin1(nom)});
  {
    QSqlQuery q = b->executer(kLecture, {QStringLiteral("A%")});
    ASSERT_TRUE(q.next());
  }
  // Given back with its run ended: another workstation writes and commits at once.
  auto autre = b.autrePoste();
  autre->enTransaction([&] { autre->executer(kInsertionBanque, {QStringLiteral("A3")}); }, {QStringLiteral("facturation")});
  EXPECT_EQ(noms(b->executer(kLecture, {QStringLiteral("A%")})).size(), 3);

  // A key already there: refused, and the next run of the same text writes.
  EXPECT_THROW(b->executer(kInsertionBanque, {QStringLiteral("A1")}), ErreurBase);
  b->executer(kInsertionBanque, {QStringLiteral("A4")});
  EXPECT_EQ(noms(b->executer(kLecture, {QStringLiteral("A%")})).size(), 4);

  // Too few values for a text run before: refused, nothing bound from the last run.
  EXPECT_THROW(b->executer(kInsertionBanque, {}), ErreurBase);
  EXPECT_THROW(b->executer(kLecture, {}), ErreurBase);
  EXPECT_EQ(noms(b->executer(kLecture, {QStringLiteral("A%")})).size(), 4);

  // A caller running another statement on the query it was given.
  {
    QSqlQuery q = b->executer(kLecture, {QStringLiteral("A1")});
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from banque where nom like 'A%'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
  }
  EXPECT_EQ(noms(b->executer(kLecture, {QStringLiteral("A1")})), QStringList{QStringLiteral("A1")});
}

TEST_P(InstructionsGardees, UnChangementDeSchemaEstVuParLaLectureSuivante) {
  BasesDeTest b(GetParam());
  b->executer(QStringLiteral("create table essai_cache (a integer, b integer)"));
  b->executer(QStringLiteral("insert into essai_cache (a, b) values (?, ?)"), {1, 2});
  const QString lecture = QStringLiteral("select * from essai_cache where a = ?");
  {
    QSqlQuery q = b->executer(lecture, {1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.record().count(), 2);
  }
  b->executer(QStringLiteral("alter table essai_cache add column c integer"));
  b->executer(QStringLiteral("update essai_cache set c = ? where a = ?"), {3, 1});
  QSqlQuery q = b->executer(lecture, {1});
  ASSERT_TRUE(q.next());
  ASSERT_EQ(q.record().count(), 3);
  EXPECT_EQ(q.value(2).toInt(), 3);
}

// Another workstation changes a table between two runs of a kept
// `select *`: the next run prepares it again (the server said its plan was
// stale, or SQLite did so itself) and gives the new column; outside a unit
// the failed run had no effect and is made again once, inside one the unit
// is run again once by enTransaction.
TEST_P(InstructionsGardees, UnChangementDeSchemaSurUnAutrePosteNeFaitPasEchouerLInstructionGardee) {
  BasesDeTest b(GetParam());
  b->executer(QStringLiteral("create table essai_autre (a integer, b integer)"));
  b->executer(QStringLiteral("insert into essai_autre (a, b) values (?, ?)"), {1, 2});
  const QString lecture = QStringLiteral("select * from essai_autre where a = ?");
  auto colonnes = [&] {
    QSqlQuery q = b->executer(lecture, {1});
    EXPECT_TRUE(q.next());
    return q.record().count();
  };
  EXPECT_EQ(colonnes(), 2);
  EXPECT_EQ(colonnes(), 2);
  auto autre = b.autrePoste();
  autre->executer(QStringLiteral("alter table essai_autre add column c integer"));
  autre->executer(QStringLiteral("update essai_autre set c = ? where a = ?"), {3, 1});
  {
    QSqlQuery q = b->executer(lecture, {1});
    ASSERT_TRUE(q.next());
    ASSERT_EQ(q.record().count(), 3);
    EXPECT_EQ(q.value(2).toInt(), 3);
  }
  // Inside a unit of work: the unit runs again, once.
  autre->executer(QStringLiteral("alter table essai_autre add column d integer"));
  int passages = 0, vues = 0;
  b->enTransaction([&] {
    ++passages;
    QSqlQuery q = b->executer(lecture, {1});
    ASSERT_TRUE(q.next());
    vues = q.record().count();
    q.finish();
    b->executer(QStringLiteral("insert into essai_autre (a, b) values (?, ?)"), {2, passages});
  });
  EXPECT_EQ(vues, 4);
  EXPECT_LE(passages, 2);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_autre where a = 2")), 1);
}

// A migration another workstation runs makes this one forget its kept
// statements before its next unit: a unit of its own (no run again) reads
// the migrated table at once.
TEST_P(InstructionsGardees, UneMigrationDUnAutrePosteFaitOublierLesInstructionsGardees) {
  BasesDeTest b(GetParam());
  const QString lecture = QStringLiteral("select * from banque where nom = ?");
  b->executer(kInsertionBanque, {QStringLiteral("M1")});
  int avant = 0;
  for (int i = 0; i < 2; ++i) {
    QSqlQuery q = b->executer(lecture, {QStringLiteral("M1")});
    ASSERT_TRUE(q.next());
    avant = q.record().count();
  }
  // The program's migrations and one more, applied by another workstation.
  const QString dossier = QString::fromStdString(b.espace().path("migrations"));
  ASSERT_TRUE(QDir().mkpath(dossier));
  const QString source = QStringLiteral(":/velorand/schema/migrations");
  for (const QString& f : QDir(source).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(source + u'/' + f, dossier + u'/' + f));
  velorand::testing::writeFile(
      (dossier + QStringLiteral("/%1_essai.sql").arg(BasesDonnees::versionCourante() + 1, 4, 10, QLatin1Char('0'))).toStdString(),
      "-- base: facturation\nALTER TABLE banque ADD COLUMN essai_migration integer;\n");
  ParametresBases p = b.parametres();
  p.dossierMigrations = dossier;
  ASSERT_EQ(BasesDonnees::ouvrir(p)->versionSchema(), BasesDonnees::versionCourante() + 1);
  // The server passes the migration's word on at its commit; a loaded machine
  // may take a while to deliver it.
  QThread::msleep(1000);
  int apres = 0;
  {
    UniteDeTravail unite(*b);
    QSqlQuery q = b->executer(lecture, {QStringLiteral("M1")});
    ASSERT_TRUE(q.next());
    apres = q.record().count();
    q.finish();
    unite.valider();
  }
  EXPECT_EQ(apres, avant + 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, InstructionsGardees, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         nomMoteur);

}  // namespace
