// The running program polls the practitioner card: on a workstation whose
// PIN is typed on the reader's keypad, the demo card inserted while the main
// window runs is read at the next poll (no PIN window), its practitioner
// becomes the one billing without the login form; removed, the next poll
// (50 s later: the card's interval) shows "Carte CPS absente".

#include "velorand_dossiers.h"
#include "espace_demo.h"
#include "velorand_lancer.h"

#include "common/profil.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using velorand::essai::remplirEspaceDemo;
using velorand::testing::TempWorkspace;

QString lire(const std::string& chemin) {
  return QString::fromUtf8(QByteArray::fromStdString(velorand::testing::readFile(chemin)));
}

// Waits (bounded) until `condition` holds.
bool attendre(const std::function<bool()>& condition, int ms) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(100);
  }
  return true;
}

TEST(ScrutationCPS, CarteInsereeEnCoursPuisRetiree) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  ASSERT_TRUE(velorand::EcrireTexte(QString::fromStdString(ws.path("etc/vlsoin.ini")), "general", "codepinlecteur",
                                    QStringLiteral("1")));
  // The demo card, its PIN typed on the reader's keypad.
  std::string carte =
      velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/cps-medecin.carte");
  carte.replace(carte.find("code_porteur = 1234"), 19, "code_porteur = 1234\nsaisie_clavier = 1");
  velorand::testing::writeFile(ws.path("cps-clavier.carte"), carte);
  // No card at start: its box, the login (the demo password), the
  // card-not-taken warning; then the fund number of the card inserted later.
  QProcess p;
  velorand::essai::demarrerVelorand(p, ws,
                                    {QStringLiteral("login=demolibre:demo"), QStringLiteral("Ok"), QStringLiteral("Ok"),
                                     QStringLiteral("saisie=751"), QStringLiteral("Ok"), QStringLiteral("Ok")});
  ASSERT_TRUE(p.waitForStarted(10000));
  const std::string journal = ws.path("reponses.txt.journal");
  const std::string ini = ws.path("etc/vlsoin.ini");

  // The main window runs once the login is through and its warning answered.
  ASSERT_TRUE(attendre([&] { return lire(journal).contains(QStringLiteral("n'a pas été prise en compte")); }, 30000))
      << lire(journal).toStdString();
  EXPECT_EQ(lire(journal).count(QStringLiteral("Carte CPS absente")), 1);
  EXPECT_TRUE(lire(ini).contains(QStringLiteral("lastcps=demolibre")));

  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "cps", ws.path("cps-clavier.carte")}), 0);
  // Within a poll or two (3 s each): the card's practitioner current, no PIN window.
  EXPECT_TRUE(attendre([&] { return lire(ini).contains(QStringLiteral("lastcps=DEMOLIBRE")); }, 15000))
      << lire(journal).toStdString();
  EXPECT_EQ(lire(journal).count(QStringLiteral("=== Sécurité CPS")), 0) << lire(journal).toStdString();
  EXPECT_FALSE(lire(journal).contains(QStringLiteral("essai 2 :")));

  ASSERT_EQ(velorand::testing::lecteurDemo({"remove", "cps"}), 0);
  EXPECT_TRUE(attendre([&] { return lire(journal).count(QStringLiteral("Carte CPS absente")) == 2; }, 60000))
      << lire(journal).toStdString();
  EXPECT_EQ(p.state(), QProcess::Running);
  p.kill();
  p.waitForFinished(5000);
  EXPECT_FALSE(lire(journal).contains(QStringLiteral("1234")));
}

// A practice's first start with repdll naming no folder of SESAM-Vitale
// libraries: the failed load is said once, with the key to set, and the
// program goes on; the card polling does not box again at every turn.
TEST(ScrutationCPS, BibliothequesAbsentesDitesUneFoisSansBoucle) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  ASSERT_TRUE(velorand::EcrireTexte(QString::fromStdString(ws.path("etc/orvosv32.ini")), "Options", "repdll",
                                    QString::fromStdString(ws.path("rien"))));
  const QString script = QString::fromStdString(ws.path("reponses.txt"));
  velorand::testing::writeFile(script.toStdString(), "login=demolibre:demo\n");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELORAND_WORKSPACE"), QString::fromStdString(ws.root()));
  env.insert(QStringLiteral("VELORAND_DIALOGUES"), script);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand"), {QString::fromStdString(ws.path("etc/vlsoin.ini"))});
  ASSERT_TRUE(p.waitForStarted(10000));
  const std::string journal = ws.path("reponses.txt.journal");
  const QString ditUneFois = QStringLiteral("Les bibliothèques SESAM-Vitale n'ont pas pu être chargées");
  ASSERT_TRUE(attendre([&] { return lire(journal).contains(ditUneFois); }, 40000)) << lire(journal).toStdString();
  // Several polls of both cards (3 s without a card).
  attendre([&] { return p.state() != QProcess::Running; }, 12000);
  const QString vu = lire(journal);
  EXPECT_EQ(p.state(), QProcess::Running) << vu.toStdString();
  EXPECT_EQ(vu.count(ditUneFois), 1) << vu.toStdString();
  EXPECT_TRUE(vu.contains(QString::fromStdString(ws.path("etc/orvosv32.ini")) + QStringLiteral(", section [Options], la clé repdll")))
      << vu.toStdString();
  EXPECT_LE(vu.count(QStringLiteral("La fonction a renvoyé la valeur -90")), 1) << vu.toStdString();
  p.kill();
  p.waitForFinished(5000);
}

}  // namespace
