// test-servers: postgres
// A crash at any instant of a save loses nothing committed and leaves no
// half sheet: a child saves sheets of three invoices in a loop and is killed
// (SIGKILL) at seeded random instants, on both engines. After each kill
// every sheet is whole (its three headers, each with all its groups and its
// own number in group 1110) or absent, every sheet the child reported
// committed is there, the numbers run from 1 without a gap (a unit the kill
// cut spent none), and on SQLite the files pass integrity_check.
// VELORAND_TOURS_CRASH sets the number of rounds (default 20).
#include "velorand_dossiers.h"
#include "stockage_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

class PlantageEnregistrement : public ::testing::TestWithParam<Moteur> {
 protected:
  BasesDeTest b{GetParam()};

  QStringList arguments(int premier, const QString& progres) const {
    const ParametresBases& p = b.parametres();
    if (GetParam() == Moteur::SQLite)
      return {QStringLiteral("sqlite"), p.chemins.facturation, p.chemins.patient, QString::number(premier), progres};
    return {QStringLiteral("postgres"), p.serveur->base, QStringLiteral("-"), QString::number(premier), progres};
  }
};

TEST_P(PlantageEnregistrement, ChaqueFeuilleEstEntiereOuAbsente) {
  const int tours = qEnvironmentVariableIsSet("VELORAND_TOURS_CRASH") ? qEnvironmentVariableIntValue("VELORAND_TOURS_CRASH") : 20;
  std::mt19937 alea(40);
  std::uniform_int_distribution<int> delai(0, 250);
  const QString progres = QString::fromStdString(b.espace().path("progres.txt"));
  const std::size_t groupesParFacture = GroupesExemple(0).size() - 1;
  int tues = 0;
  qint64 taille = 0;
  for (int tour = 0; tour < tours; ++tour) {
    QProcess enfant;
    enfant.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand_invoice_enregistreur"), arguments(tour * 100000, progres));
    ASSERT_TRUE(enfant.waitForStarted(10000));
    // Once it has committed a first sheet, a random instant of its loop.
    QElapsedTimer t;
    t.start();
    while (QFileInfo(progres).size() <= taille && t.elapsed() < 30000 && enfant.state() == QProcess::Running)
      QThread::msleep(5);
    QThread::msleep(static_cast<unsigned long>(delai(alea)));
    if (enfant.state() == QProcess::Running) ++tues;
    enfant.kill();
    ASSERT_TRUE(enfant.waitForFinished(10000));
    taille = QFileInfo(progres).size();
    ASSERT_NE(enfant.exitStatus() == QProcess::NormalExit ? enfant.exitCode() : 0, 2)
        << enfant.readAllStandardError().toStdString();

    b.rouvrir();
    std::map<qint32, std::vector<qint32>> feuilles;  // tag -> invoice numbers
    QSqlQuery q = b->executer(QStringLiteral("SELECT SDES_NOPATIENT, SDES_CODE FROM stockage_DES"));
    qint32 plusGrand = 0, nombre = 0;
    while (q.next()) {
      feuilles[q.value(0).toInt()].push_back(q.value(1).toInt());
      plusGrand = std::max(plusGrand, q.value(1).toInt());
      ++nombre;
    }
    EXPECT_EQ(plusGrand, nombre) << "numbers skipped at round " << tour;
    for (const auto& [tag, numeros] : feuilles) {
      ASSERT_EQ(numeros.size(), 3u) << "feuille " << tag << " au tour " << tour;
      for (const qint32 n : numeros) {
        QSqlQuery g = b->executer(
            QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? ORDER BY SFSE_CODE"), {n});
        std::vector<SSVbloc> groupes;
        while (g.next()) groupes.push_back(DecoupeBufferSSV(versAnsi(g.value(0).toString())));
        ASSERT_EQ(groupes.size(), groupesParFacture) << "facture " << n;
        EXPECT_EQ(groupes.front().champ[0], QByteArray::number(n).rightJustified(9, '0'));
      }
    }
    // No group row without its header.
    EXPECT_EQ(compter(*b, QStringLiteral("SELECT COUNT(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK NOT IN "
                                         "(SELECT SDES_CODE FROM stockage_DES)")),
              0);
    // Every sheet reported committed is there.
    QFile f(progres);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray& ligne : f.readAll().split('\n'))
      if (!ligne.isEmpty()) {
        EXPECT_TRUE(feuilles.count(ligne.toInt())) << "feuille " << ligne.toStdString() << " perdue";
      }
    if (GetParam() == Moteur::SQLite) {
      QSqlQuery ic = b->executer(QStringLiteral("PRAGMA integrity_check"));
      ASSERT_TRUE(ic.next());
      EXPECT_EQ(ic.value(0).toString(), QStringLiteral("ok"));
    }
  }
  EXPECT_GT(tues, tours / 2);  // most rounds were killed while saving
}

// Four workstations saving at once on one database: every sheet stored
// whole, its invoices numbered apart from every other and without a gap,
// none lost.
TEST_P(PlantageEnregistrement, QuatrePostesEnMemeTemps) {
  constexpr int postes = 4, parPoste = 15;
  std::vector<std::unique_ptr<QProcess>> enfants;
  for (int i = 0; i < postes; ++i) {
    const QString progres = QString::fromStdString(b.espace().path("progres" + std::to_string(i) + ".txt"));
    QStringList a = arguments(i * 1000, progres);
    a << QString::number(parPoste);
    enfants.push_back(std::make_unique<QProcess>());
    enfants.back()->start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand_invoice_enregistreur"), a);
  }
  for (auto& e : enfants) {
    ASSERT_TRUE(e->waitForFinished(120000));
    EXPECT_EQ(e->exitCode(), 0) << e->readAllStandardError().toStdString();
  }
  std::map<qint32, std::vector<qint32>> feuilles;
  QSqlQuery q = b->executer(QStringLiteral("SELECT SDES_NOPATIENT, SDES_CODE FROM stockage_DES"));
  std::set<qint32> numeros;
  while (q.next()) {
    feuilles[q.value(0).toInt()].push_back(q.value(1).toInt());
    numeros.insert(q.value(1).toInt());
  }
  EXPECT_EQ(feuilles.size(), static_cast<std::size_t>(postes * parPoste));
  EXPECT_EQ(numeros.size(), static_cast<std::size_t>(postes * parPoste * 3));
  EXPECT_EQ(numeros.empty() ? 0 : *numeros.rbegin(), postes * parPoste * 3);
  for (const auto& [tag, n] : feuilles) EXPECT_EQ(n.size(), 3u) << "feuille " << tag;
  // Each invoice's groups carry its own number, never another's.
  QSqlQuery g = b->executer(QStringLiteral("SELECT SFSE_CODE_STOCK, SFSE_SSVBLOC FROM stockage_FSE"));
  int groupes = 0;
  while (g.next()) {
    const SSVbloc bloc = DecoupeBufferSSV(versAnsi(g.value(1).toString()));
    if (bloc.typegroupe == 1110) {
      EXPECT_EQ(bloc.champ[0].toInt(), g.value(0).toInt());
    }
    ++groupes;
  }
  EXPECT_EQ(groupes, postes * parPoste * 3 * static_cast<int>(GroupesExemple(0).size() - 1));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, PlantageEnregistrement, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
