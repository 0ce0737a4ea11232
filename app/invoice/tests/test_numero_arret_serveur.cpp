// A practice's server stopped at once (a power cut, `pg_ctl -m immediate`)
// after three invoices: at its restart the next invoice takes the next
// number, with no gap. The server is this test's own (it is stopped), started
// by the tests' script in a folder of the test.
#include "stockage_test.h"
#include "velorand_dossiers.h"

#include <QProcess>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// Takes a private PostgreSQL cluster through an immediate stop and checks that invoice numbers
// stay consecutive. SetUp starts the server, reads its connection settings and its folder, and
// creates a new database; ouvrir connects bases_ to it and facturer creates one header and returns
// its number. The test stops the server under the open connection, restarts it on the same data
// and connects again. serveur_ and dossier_ tie these steps together, so both must be filled
// before ouvrir or pgCtl runs.
class NumeroArretServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    application();
    etat_ = QString::fromStdString(espace_.path("postgres"));
    // A failed ASSERT in lancer leaves only lancer; this wrapper ends SetUp as well. demarre_ is
    // set after it, so TearDown calls the stop script only when the start script succeeded.
    ASSERT_NO_FATAL_FAILURE(lancer(QStringLiteral("bash"), {script("postgres-start"), etat_}));
    demarre_ = true;
    const std::optional<ServeurPostgres> s = serveurDEtat(etat_);
    ASSERT_TRUE(s.has_value());
    serveur_ = *s;
    dossier_ = QString::fromStdString(velorand::testing::readFile(espace_.path("postgres/runtime"))).trimmed();
    ASSERT_FALSE(dossier_.isEmpty());
    ASSERT_NO_FATAL_FAILURE(lancer(QStringLiteral("/usr/lib/postgresql/15/bin/createdb"),
                                   {QStringLiteral("-h"), serveur_.hote, QStringLiteral("-p"),
                                    QString::number(serveur_.port), QStringLiteral("-U"), serveur_.utilisateur,
                                    QStringLiteral("velorand")}));
    serveur_.base = QStringLiteral("velorand");
  }
  void TearDown() override {
    bases_.reset();
    if (demarre_) lancer(QStringLiteral("bash"), {script("postgres-stop"), etat_});
  }

  static QString script(const char* nom) {
    return QString::fromStdString(velorand::testing::dossierSource()) + QStringLiteral("/scripts/testservers/") +
           QLatin1String(nom);
  }
  static void lancer(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    // False for a program that cannot start as well as for one still running after three minutes,
    // which is longer than the 120 seconds pgCtl grants pg_ctl.
    ASSERT_TRUE(p.waitForFinished(180000)) << programme.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  // pg_ctl on the cluster, as its owner.
  void pgCtl(const QStringList& arguments) {
    // pg_ctl refuses to run as root, hence runuser. With -w it returns once the server is down or
    // ready, so the next step need not poll.
    lancer(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                  QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl"), QStringLiteral("-D"),
                                                  dossier_ + QStringLiteral("/data"), QStringLiteral("-w"),
                                                  QStringLiteral("-t"), QStringLiteral("120")} +
                                          arguments);
  }
  void ouvrir() {
    ParametresBases p;
    p.serveur = serveur_;
    bases_ = BasesDonnees::ouvrir(p);
  }
  qint32 facturer() {
    Stockage stockage(*bases_, boites_);
    return stockage.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  }

  velorand::testing::TempWorkspace espace_;
  QString etat_, dossier_;
  bool demarre_ = false;
  ServeurPostgres serveur_;
  std::unique_ptr<BasesDonnees> bases_;
  DialoguesScriptees boites_;
};

TEST_F(NumeroArretServeur, ApresUnArretBrutalLaFactureSuivantePrendLeNumeroSuivant) {
  ASSERT_NO_FATAL_FAILURE(ouvrir());
  EXPECT_EQ(facturer(), 1);
  EXPECT_EQ(facturer(), 2);
  EXPECT_EQ(facturer(), 3);
  ASSERT_NO_FATAL_FAILURE(pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")}));
  bases_.reset();
  // The port is the one kept in serveur_, so ouvrir can reconnect with unchanged settings.
  ASSERT_NO_FATAL_FAILURE(
      pgCtl({QStringLiteral("-l"), dossier_ + QStringLiteral("/postgres.log"), QStringLiteral("-o"),
             QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2/run").arg(serveur_.port).arg(dossier_),
             QStringLiteral("start")}));
  ASSERT_NO_FATAL_FAILURE(ouvrir());
  // A PostgreSQL sequence logs values ahead and can skip up to 32 of them after a crash; expecting
  // exactly 4 catches such a jump.
  EXPECT_EQ(facturer(), 4);
  EXPECT_EQ(facturer(), 5);
  EXPECT_TRUE(boites_.questions().empty());
}

}  // namespace
