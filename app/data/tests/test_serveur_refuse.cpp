// test-servers: postgres-refus
// A practice's PostgreSQL server that refuses this workstation, for real:
// no pg_hba.conf line for its account, a certificate not signed by the
// practice's authority or made out to another name, the server stopped, the
// server starting (in recovery, not accepting connections yet). The start-up
// opens the bases as the program does and shows its error box: the box says
// in French what happened and what to do; libpq's English is in the event
// log only. The tests run in this order on the one server (they stop and
// start it) and leave it running.
#include "velorand_dossiers.h"
#include "bases_test.h"

#include "common/dialogues_scriptees.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/journal.h"
#include "data/ouverture.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// The refusing server's parameters, from the env file that postgres-refus-start wrote.
QMap<QString, QString> environnementRefus() {
  QFile env(QString::fromStdString(velorand::testing::dossierServeursEssai() + "/postgres-refus/env"));
  if (!env.open(QIODevice::ReadOnly))
    throw std::runtime_error("no refusing PostgreSQL server: run the tests through ctest (fixture postgres-refus)");
  QMap<QString, QString> valeurs;
  for (const QByteArray& ligne : env.readAll().split('\n'))
    if (const qsizetype egal = ligne.indexOf('='); egal > 0)
      valeurs.insert(QString::fromUtf8(ligne.left(egal)), QString::fromUtf8(ligne.mid(egal + 1)).trimmed());
  return valeurs;
}

// English words of libpq's texts that a French box never holds.
bool sansAnglaisBoite(const QString& t) {
  for (const char* mot : {"failed", "FATAL", "error", "connection to", "Connection", "database system", "QPSQL",
                          "Unable", "entry for", "certificate", "verify", "refused", "server"})
    if (t.contains(QLatin1String(mot))) return false;
  return true;
}

class ServeurRefuse : public ::testing::Test {
 protected:
  void SetUp() override {
    application();
    env_ = environnementRefus();
    QDir().mkpath(QString::fromStdString(espace_.path("etc")));
    ecrireIni({});
  }

  // The workstation's settings as the practice writes them: TLS verified
  // against the practice's authority; `autres` replaces keys.
  void ecrireIni(const QMap<QString, QString>& autres) {
    QMap<QString, QString> cles{{QStringLiteral("serveur"), env_.value(QStringLiteral("PG_HOST"))},
                                {QStringLiteral("port"), env_.value(QStringLiteral("PG_PORT"))},
                                {QStringLiteral("base"), QStringLiteral("velorand")},
                                {QStringLiteral("utilisateur"), QStringLiteral("velorand_poste")},
                                {QStringLiteral("tls"), QStringLiteral("verify-full")},
                                {QStringLiteral("certificatautorite"), env_.value(QStringLiteral("PG_CA"))}};
    for (auto it = autres.cbegin(); it != autres.cend(); ++it) cles.insert(it.key(), it.value());
    QString texte = QStringLiteral("[general]\n[postgresql]\n");
    for (auto it = cles.cbegin(); it != cles.cend(); ++it) texte += it.key() + u'=' + it.value() + u'\n';
    velorand::testing::writeFile(espace_.path("etc/vlsoin.ini"), texte.toStdString());
  }

  // The start-up's opening of the bases and, when it fails, its error box:
  // the box's text (empty when the bases opened).
  QString demarrer() {
    velorand::testing::ContexteEssai essai{
        {.racine = espace_.root(), .dossierBibliotheque = velorand::testing::dossierLib()}};
    DialoguesScriptees& boites = essai.boites;
    ContexteApplication& ctx = essai.ctx;
    try {
      OuvrirBases(ctx);
    } catch (const Erreur& e) {
      AfficheErreur(ctx, {}, e);
    }
    return boites.questions().empty() ? QString() : boites.questions().back().texte;
  }
  QString journal() const {
    const std::string chemin = espace_.path("log/Velorand.log");
    return QFileInfo::exists(QString::fromStdString(chemin))
               ? QString::fromLatin1(QByteArray::fromStdString(velorand::testing::readFile(chemin)))
               : QString();
  }

  // The box says `quoi` and `faire` in French; the log holds libpq's `anglais`.
  void verifier(const QString& boite, const char* quoi, const char* faire, const char* anglais) {
    EXPECT_TRUE(boite.contains(QString::fromUtf8(quoi))) << boite.toStdString();
    EXPECT_TRUE(boite.contains(QString::fromUtf8(faire))) << boite.toStdString();
    EXPECT_TRUE(boite.contains(env_.value(QStringLiteral("PG_PORT")))) << "the server named: " << boite.toStdString();
    EXPECT_TRUE(sansAnglaisBoite(boite)) << boite.toStdString();
    EXPECT_TRUE(journal().contains(QLatin1String(anglais))) << journal().toStdString();
  }

  // pg_ctl on the server's cluster, as its owner.
  void pgCtl(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                   env_.value(QStringLiteral("PG_BIN")) + QStringLiteral("/pg_ctl"),
                                                   QStringLiteral("-D"), env_.value(QStringLiteral("PG_DATA"))} +
                                           arguments);
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  void demarrerServeur(const QString& options) {
    pgCtl({QStringLiteral("-l"), env_.value(QStringLiteral("PG_LOG")), QStringLiteral("-w"), QStringLiteral("-t"),
           QStringLiteral("180"), QStringLiteral("-o"), env_.value(QStringLiteral("PG_OPTIONS")) + options,
           QStringLiteral("start")});
  }
  void arreterServeur() {
    pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("180"),
           QStringLiteral("stop")});
  }

  velorand::testing::TempWorkspace espace_;
  QMap<QString, QString> env_;
};

TEST_F(ServeurRefuse, LeServeurDuCabinetBienParametreEstOuvert) {
  // The base made once, without the national reference (the start-up would add it).
  ParametresBases p = LireParametresBases(QString::fromStdString(espace_.path("etc/vlsoin.ini")),
                                          EspaceTravail{QString::fromStdString(espace_.root())});
  p.nomenclature = false;
  EXPECT_GT(BasesDonnees::ouvrir(p)->versionSchema(), 0);
  EXPECT_TRUE(demarrer().isEmpty());
}

TEST_F(ServeurRefuse, AucuneLigneDePgHbaPourCePoste) {
  ecrireIni({{QStringLiteral("utilisateur"), QStringLiteral("poste_inconnu")}});
  verifier(demarrer(), "pg_hba.conf ne l'admet", "demandez à l'administrateur du serveur d'y ajouter ce poste",
           "no pg_hba.conf entry");
}

TEST_F(ServeurRefuse, UnCertificatQueLAutoriteDuCabinetNASPasSigne) {
  ecrireIni({{QStringLiteral("certificatautorite"), env_.value(QStringLiteral("PG_AUTRE_CA"))}});
  verifier(demarrer(), "n'est pas signé par l'autorité du cabinet", "Vérifiez l'adresse du serveur",
           "certificate verify failed");
}

TEST_F(ServeurRefuse, UnCertificatEtabliPourUnAutreNom) {
  ecrireIni({{QStringLiteral("serveur"), QStringLiteral("localhost")}});
  verifier(demarrer(), "établi pour un autre nom de serveur", "Nommez le serveur", "does not match host name");
}

TEST_F(ServeurRefuse, LeServeurArreteEtLeServeurQuiDemarre) {
  arreterServeur();
  verifier(demarrer(), "il est arrêté", "Vérifiez qu'il est démarré", "Connection refused");
  // Started in recovery (a standby without hot standby): it does not take
  // connections yet.
  velorand::testing::writeFile(env_.value(QStringLiteral("PG_DATA")).toStdString() + "/standby.signal", "");
  QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"),
                                              env_.value(QStringLiteral("PG_DATA")) + QStringLiteral("/standby.signal")});
  demarrerServeur(QStringLiteral(" -c hot_standby=off"));
  verifier(demarrer(), "démarre et n'accepte pas encore de connexion", "réessayez dans un instant",
           "not accepting connections");
  // Its recovery ended: the bases open again.
  pgCtl({QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("180"), QStringLiteral("promote")});
  // pg_ctl returns once recovery has ended, a moment before the server takes
  // connections again: wait for that, at most a minute.
  for (int essai = 0; essai < 600; ++essai) {
    const int pret = QProcess::execute(
        env_.value(QStringLiteral("PG_BIN")) + QStringLiteral("/pg_isready"),
        {QStringLiteral("-q"), QStringLiteral("-h"), env_.value(QStringLiteral("PG_HOST")), QStringLiteral("-p"),
         env_.value(QStringLiteral("PG_PORT"))});
    if (pret == 0) break;
    QThread::msleep(100);
  }
  const QString boite = demarrer();
  EXPECT_TRUE(boite.isEmpty()) << boite.toStdString();
}

}  // namespace
