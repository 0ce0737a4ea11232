// A write to two bases in one transaction survives a crash whole or not at all:
// the writer is killed (SIGKILL) before and after its commit.
#include "bases_test.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {
void tuerApres(const ParametresBases& p, const char* moment, const QString& marque) {
  QProcess ecrivain;
  ecrivain.start(QStringLiteral(VELORAND_BIN_DIR "/velorand_data_ecrivain"),
                 {p.chemins.facturation, p.chemins.patient, QLatin1String(moment), marque});
  ASSERT_TRUE(ecrivain.waitForStarted(10000));
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(marque) && t.elapsed() < 30000 && ecrivain.state() == QProcess::Running) QThread::msleep(20);
  ASSERT_TRUE(QFileInfo::exists(marque)) << ecrivain.readAllStandardError().toStdString();
  ecrivain.kill();  // SIGKILL
  ASSERT_TRUE(ecrivain.waitForFinished(10000));
}
}  // namespace

TEST(TransactionCrash, TueeAvantLeCommitNiLUneNiLAutreBase) {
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

TEST(TransactionCrash, TueeApresLeCommitLesDeuxBasesGardentLeurLigne) {
  BasesDeTest b(Moteur::SQLite);
  const ParametresBases p = b.parametres();
  b.fermer();
  tuerApres(p, "apres", QString::fromStdString(b.espace().path("marque")));
  b.rouvrir();
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'CRASH'")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from patient where nom = 'CRASH'")), 1);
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
