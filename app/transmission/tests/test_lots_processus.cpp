// Lot building in processes of their own: killed at seeded random instants
// (each lot wholly there or absent, no invoice in two lots, a lost lot's
// invoices offered again), and two workstations preparing at once on one
// PostgreSQL database (each lot holds its own window's invoices only).
// VELORAND_TOURS_KILL sets the number of kill rounds (default 24).
// test-servers: postgres
#include "velorand_dossiers.h"
#include "lots_test.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <random>
#include <set>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

QString Plage(const QList<qint32>& codes) {
  QStringList p;
  for (qint32 c : codes) p << QStringLiteral("%1-%1").arg(c);
  return p.join(u',');
}

class LotsProcessus : public AvecFacturesSignees {
 protected:
  QStringList Arguments(int max, const QList<qint32>& codes) {
    QStringList a{QString::fromStdString(ws_.root()), QString::number(max), Plage(codes)};
    const data::ParametresBases p = ParametresBases();
    if (serveur_) {
      a << QStringLiteral("postgres") << serveur_->hote << QString::number(serveur_->port) << serveur_->base
        << serveur_->utilisateur;
    } else {
      a << QStringLiteral("sqlite") << p.chemins.facturation << p.chemins.patient;
    }
    return a;
  }
  data::ParametresBases ParametresBases() override {
    if (!serveur_) return AvecFacturesSignees::ParametresBases();
    data::ParametresBases p;
    p.serveur = *serveur_;
    return p;
  }
  static QString Programme() { return QString::fromStdString(velorand::testing::dossierBin() + "/velorand_transmission_preparateur"); }

  // Every lot whole: its row, its output, as many invoices as it says; every
  // invoice in at most one lot (one SDES_NO_LOT) and never flagged in a lot
  // that does not exist.
  void VerifierCoherence(const QString& contexte) {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral(
        "SELECT ENV_CODE, ENV_NBRE_FSE, (SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = ENV_CODE), "
        "(SELECT count(*) FROM ENVOI_LOT_BLOC WHERE ELB_ENV_CODE = ENV_CODE) FROM ENVOI_LOT"));
    while (q.next()) {
      EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt()) << contexte.toStdString() << " lot " << q.value(0).toInt();
      EXPECT_EQ(q.value(3).toInt(), 1) << contexte.toStdString() << " lot " << q.value(0).toInt();
    }
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT <> 0 AND SDES_NO_LOT NOT IN "
                                    "(SELECT ENV_CODE FROM ENVOI_LOT)")),
              0)
        << contexte.toStdString();
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT_BLOC WHERE ELB_ENV_CODE NOT IN (SELECT ENV_CODE FROM "
                                    "ENVOI_LOT)")),
              0)
        << contexte.toStdString();
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT <> 0 AND SDES_TRANS_DEMANDEE = 0")), 0)
        << contexte.toStdString();
  }

  std::optional<data::ServeurPostgres> serveur_;
};

TEST_F(LotsProcessus, TueeAuHasardChaqueLotEstEntierOuAbsent) {
  const QList<qint32> factures = Signees(12);
  const int tours = qEnvironmentVariableIsSet("VELORAND_TOURS_KILL") ? qEnvironmentVariableIntValue("VELORAND_TOURS_KILL") : 24;
  // One uninterrupted preparation gives the span the kills are drawn in.
  auto vider = [&] {
    ctx_->bases->enTransaction([&] {
      ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_LOT = 0, SDES_TRANS_DEMANDEE = 0"));
      ctx_->bases->executer(QStringLiteral("DELETE FROM ENVOI_LOT_BLOC"));
      ctx_->bases->executer(QStringLiteral("DELETE FROM ENVOI_LOT"));
    });
  };
  ctx_->bases.reset();
  QElapsedTimer duree;
  duree.start();
  QProcess entiere;
  entiere.start(Programme(), Arguments(2, factures));
  ASSERT_TRUE(entiere.waitForFinished(60000));
  const int span = static_cast<int>(duree.elapsed());
  EXPECT_EQ(entiere.exitCode(), 0) << entiere.readAllStandardError().toStdString();
  ctx_->bases = data::BasesDonnees::ouvrir(ParametresBases());
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT")), 6);
  vider();
  std::mt19937 hasard(4302);
  std::uniform_int_distribution<int> delai(0, span + span / 10);
  qint64 lots = 0;
  int terminees = 0, partielles = 0;
  for (int tour = 0; tour < tours; ++tour) {
    ctx_->bases.reset();
    QProcess p;
    p.start(Programme(), Arguments(2, factures));
    ASSERT_TRUE(p.waitForStarted(10000));
    const int ms = delai(hasard);
    if (!p.waitForFinished(ms)) {
      p.kill();
      ASSERT_TRUE(p.waitForFinished(10000));
    } else {
      ++terminees;
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const qint64 lotsAvant = lots;
    ctx_->bases = data::BasesDonnees::ouvrir(ParametresBases());
    lots = Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT"));
    if (p.exitStatus() == QProcess::CrashExit && lots != lotsAvant && lots < 6) ++partielles;
    const QString contexte = QStringLiteral("tour %1 (%2 ms)").arg(tour).arg(ms);
    VerifierCoherence(contexte);
    if (HasFailure()) return;
    // Everything in lots: take them all out for the next round.
    if (Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = 0")) == 0) {
      vider();
      lots = 0;
    }
  }
  // A last preparation that runs to its end puts every invoice left into a lot.
  ctx_->bases.reset();
  QProcess fin;
  fin.start(Programme(), Arguments(2, factures));
  ASSERT_TRUE(fin.waitForFinished(60000));
  EXPECT_EQ(fin.exitCode(), 0) << fin.readAllStandardError().toStdString();
  ctx_->bases = data::BasesDonnees::ouvrir(ParametresBases());
  VerifierCoherence(QStringLiteral("fin"));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = 0")), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_TRANS_EN_COURS <> 0")), 0);
  // How the rounds ended, for whoever tunes the delays: run to the end,
  // killed between two lots.
  RecordProperty("terminees", terminees);
  RecordProperty("partielles", partielles);
  std::fprintf(stderr, "%d tours : %d terminés, %d tués entre deux lots\n", tours, terminees, partielles);
}

class LotsDeuxPostes : public LotsProcessus {
 protected:
  void SetUp() override {
    data::test::application();
    serveur_ = data::test::nouvelleBasePostgres();
    LotsProcessus::SetUp();
  }
};

// Until `p` waits on a row another connection holds (bounded), through the
// server's own view of its sessions.
bool AttendreVerrou(data::BasesDonnees& bd, QProcess& p) {
  if (!p.waitForStarted(10000)) return false;
  for (int i = 0; i < 2400 && p.state() == QProcess::Running; ++i) {
    if (data::test::compter(bd, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                "current_database() AND wait_event_type = 'Lock'")) > 0)
      return true;
    QThread::msleep(25);
  }
  return false;
}

// The other workstation holds the lower invoice; this one's preparation
// (the higher invoice cancelled, the lower one to put into a lot) takes no
// row before the lower one, so the other one can still take the higher one.
TEST_F(LotsDeuxPostes, LesFacturesSontPrisesDansLOrdreDeLeursNumeros) {
  const qint32 basse = Signee(), haute = Signee();
  ASSERT_LT(basse, haute);
  ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_ANNULEE = -1 WHERE SDES_CODE = ?"), {haute});
  std::unique_ptr<data::BasesDonnees> autre = data::BasesDonnees::ouvrir(ParametresBases());
  QProcess a;
  {
    data::UniteDeTravail unite(*autre);
    autre->executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_CODE = ? FOR UPDATE"), {basse});
    a.start(Programme(), Arguments(2, {haute, basse}));
    ASSERT_TRUE(AttendreVerrou(*ctx_->bases, a)) << a.readAllStandardError().toStdString();
    try {
      autre->executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_CODE = ? FOR UPDATE NOWAIT"), {haute});
    } catch (const data::ErreurBase& e) {
      ADD_FAILURE() << "la facture " << haute << " est déjà prise : " << e.description().toStdString();
    }
    if (!HasFailure()) unite.valider();
  }
  ASSERT_TRUE(a.waitForFinished(60000));
  EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
  EXPECT_NE(Entete(basse).value(QStringLiteral("SDES_NO_LOT")).toInt(), 0);
  EXPECT_EQ(Entete(haute).value(QStringLiteral("SDES_TRANS_EN_COURS")).toInt(), 0);
}

// The other workstation takes the rows in the reverse order: the server
// cancels this one's unit for the deadlock, and it is rolled back and run
// again (more than once if the rows are met in a cycle again), without a word
// to the user; its failed statement is freed after the rollback, not inside
// the aborted transaction.
TEST_F(LotsDeuxPostes, UnInterblocageEstReprisSansMessage) {
  const qint32 basse = Signee(), haute = Signee();
  std::unique_ptr<data::BasesDonnees> autre = data::BasesDonnees::ouvrir(ParametresBases());
  // Only this workstation's unit looks for the cycle in time.
  autre->executer(QStringLiteral("SET deadlock_timeout = '10min'"));
  QProcess a;
  {
    data::UniteDeTravail unite(*autre);
    autre->executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_CODE = ? FOR UPDATE"), {haute});
    a.start(Programme(), Arguments(2, {basse, haute}));
    ASSERT_TRUE(AttendreVerrou(*ctx_->bases, a)) << a.readAllStandardError().toStdString();
    autre->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NOMPATIENT = SDES_NOMPATIENT WHERE SDES_CODE = ?"), {basse});
    unite.valider();
  }
  ASSERT_TRUE(a.waitForFinished(60000));
  const QString erreurs = QString::fromUtf8(a.readAllStandardError());
  EXPECT_EQ(a.exitCode(), 0) << erreurs.toStdString();
  EXPECT_FALSE(erreurs.contains(QStringLiteral("deadlock"))) << erreurs.toStdString();
  EXPECT_FALSE(erreurs.contains(QStringLiteral("Unable to free statement"))) << erreurs.toStdString();
  EXPECT_NE(Entete(basse).value(QStringLiteral("SDES_NO_LOT")).toInt(), 0);
  EXPECT_NE(Entete(haute).value(QStringLiteral("SDES_NO_LOT")).toInt(), 0);
}

TEST_F(LotsDeuxPostes, ChaqueLotNeTientQueLesFacturesDeSaFenetre) {
  QList<qint32> poste1, poste2;
  for (int i = 0; i < 10; ++i) (i % 2 ? poste2 : poste1) << Signee();
  ctx_->bases.reset();
  QProcess a, b;
  a.start(Programme(), Arguments(2, poste1));
  b.start(Programme(), Arguments(2, poste2));
  ASSERT_TRUE(a.waitForFinished(60000));
  ASSERT_TRUE(b.waitForFinished(60000));
  EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
  EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
  ctx_->bases = data::BasesDonnees::ouvrir(ParametresBases());
  auto lots = [](QProcess& p) {
    QList<qint32> l;
    for (const QByteArray& ligne : p.readAllStandardOutput().split('\n'))
      if (!ligne.trimmed().isEmpty()) l << ligne.trimmed().toInt();
    return l;
  };
  const QList<qint32> lotsA = lots(a), lotsB = lots(b);
  EXPECT_EQ(lotsA.size(), 3);
  EXPECT_EQ(lotsB.size(), 3);
  auto verifier = [&](const QList<qint32>& lotsPoste, const QList<qint32>& facturesPoste) {
    for (qint32 lot : lotsPoste) {
      QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_NO_LOT = ?"), {lot});
      int n = 0;
      while (q.next()) {
        ++n;
        EXPECT_TRUE(facturesPoste.contains(q.value(0).toInt())) << "lot " << lot << " facture " << q.value(0).toInt();
      }
      EXPECT_GE(n, 1);
    }
  };
  verifier(lotsA, poste1);
  verifier(lotsB, poste2);
  VerifierCoherence(QStringLiteral("deux postes"));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = 0")), 0);
  // The FSE lot numbers went to one workstation or the other, never twice.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(DISTINCT ENV_ARL_NO_LOT) FROM ENVOI_LOT")), 6);
}

}  // namespace
