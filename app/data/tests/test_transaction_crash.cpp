// A write to two bases in one transaction survives a crash whole or not at all:
// the writer is killed (SIGKILL) before and after its commit.
#include "velorand_dossiers.h"
#include "bases_test.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {
void tuerApres(const ParametresBases& p, const char* moment, const QString& marque, bool uneBase = false) {
  QProcess ecrivain;
  QStringList arguments = {p.chemins.facturation, p.chemins.patient, QLatin1String(moment), marque};
  if (uneBase) arguments << QStringLiteral("une");
  ecrivain.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand_data_ecrivain"), arguments);
  ASSERT_TRUE(ecrivain.waitForStarted(10000));
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(marque) && t.elapsed() < 30000 && ecrivain.state() == QProcess::Running) QThread::msleep(20);
  ASSERT_TRUE(QFileInfo::exists(marque)) << ecrivain.readAllStandardError().toStdString();
  ecrivain.kill();  // SIGKILL
  ASSERT_TRUE(ecrivain.waitForFinished(10000));
}
}  // namespace

TEST(TransactionPlantage, TueeAvantLeCommitNiLUneNiLAutreBase) {
  BasesDeTest b(Moteur::SQLite);
  const ParametresBases p = b.parametres();
  b.fermer();
  tuerApres(p, "avant", QString::fromStdString(b.espace().path("marque")));
  b.rouvrir();
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'CRASH'")), 0);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient where nom = 'CRASH'")), 0);
  // The bases stay usable: the hot journal was rolled back.
  b->executer(QStringLiteral("insert into patient (nom) values ('APRES')"));
}

TEST(TransactionPlantage, TueeApresLeCommitLesDeuxBasesGardentLeurLigne) {
  BasesDeTest b(Moteur::SQLite);
  const ParametresBases p = b.parametres();
  b.fermer();
  tuerApres(p, "apres", QString::fromStdString(b.espace().path("marque")));
  b.rouvrir();
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'CRASH'")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient where nom = 'CRASH'")), 1);
}

// A unit that writes one base commits that file alone; killed on either side
// of its commit, the row is there whole or not at all.
TEST(TransactionPlantage, UneSeuleBaseTueeAvantOuApresLeCommit) {
  for (const char* moment : {"avant", "apres"}) {
    SCOPED_TRACE(moment);
    BasesDeTest b(Moteur::SQLite);
    const ParametresBases p = b.parametres();
    ASSERT_NE(QFileInfo(p.chemins.patient).absoluteFilePath(), QFileInfo(p.chemins.facturation).absoluteFilePath());
    b.fermer();
    tuerApres(p, moment, QString::fromStdString(b.espace().path("marque")), true);
    b.rouvrir();
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient where nom = 'CRASH'")),
              std::string_view(moment) == "apres" ? 1 : 0);
    b->executer(QStringLiteral("insert into patient (nom) values ('APRES')"));
  }
}

// Only the named base's file is locked: another connection may write the
// billing file meanwhile. Every base is locked when none is named.
TEST(UniteDeTravail, VerrouDeLaSeuleBaseEcrite) {
  BasesDeTest b(Moteur::SQLite);
  const QString factu = b.parametres().chemins.facturation;
  const auto factureLibre = [&] {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre-poste"));
    db.setDatabaseName(factu);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    bool libre = false;
    if (db.open()) {
      QSqlQuery q(db);
      libre = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
      if (libre) q.exec(QStringLiteral("ROLLBACK"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("autre-poste"));
    return libre;
  };
  {
    UniteDeTravail u(*b, {QStringLiteral("patient")});
    EXPECT_TRUE(factureLibre());
    b->executer(QStringLiteral("insert into patient (nom) values ('UNE')"));
    u.valider();
  }
  {
    UniteDeTravail u(*b);
    EXPECT_FALSE(factureLibre());
  }
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient where nom = 'UNE'")), 1);
  EXPECT_THROW({ UniteDeTravail u(*b, {QStringLiteral("inconnue")}); }, ErreurBase);
  // The refused unit left no transaction open.
  UniteDeTravail apres(*b, {QStringLiteral("facturation"), QStringLiteral("patient")});
}

TEST(UniteDeTravail, SansValidationRienNEstEcrit) {
  BasesDeTest b(Moteur::SQLite);
  {
    UniteDeTravail u(*b);
    b->executer(QStringLiteral("insert into patient (nom) values ('X')"));
    b->executer(QStringLiteral("insert into parametres (nom, valeur) values ('X', 'x')"));
  }
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient")), 0);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'X'")), 0);
}
