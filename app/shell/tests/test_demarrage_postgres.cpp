// test-servers: postgres
// The velorand program on a demo workspace whose main INI puts the bases on
// the PostgreSQL test server (a role that is not a superuser, its password in
// a password file): the bases are made there at the first start, the demo
// practitioner logs in, "quitter" closes; the event log names the server.
// A [postgresql] section without its server stops the start with a message.
#include "data/tests/bases_test.h"
#include "espace_demo.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using velorand::essai::Execution;
using velorand::essai::lancerVelorand;
using velorand::essai::lireLatin1;
using velorand::essai::remplirEspaceDemo;
using velorand::testing::TempWorkspace;

void ajouterAuIni(const TempWorkspace& ws, const QString& texte) {
  std::string ini = velorand::testing::readFile(ws.path("etc/vlsoin.ini"));
  ini += "\n" + texte.toStdString();
  velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), ini);
}

TEST(DemarragePostgres, PraticienDemoSurLeServeurPuisQuitter) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  velorand::data::test::application();
  const velorand::data::ServeurPostgres s = velorand::data::test::nouvelleBaseAvecRole(ws);
  ajouterAuIni(ws, QStringLiteral("[postgresql]\nserveur=%1\nport=%2\nbase=%3\nutilisateur=%4\n")
                       .arg(s.hote)
                       .arg(s.port)
                       .arg(s.base, s.utilisateur));

  const Execution e = lancerVelorand(
      ws, {QStringLiteral("login=DEMOLIBRE:demo"), QStringLiteral("quitter"), QStringLiteral("Ok"), QStringLiteral("Non")});
  ASSERT_TRUE(e.termine);
  EXPECT_EQ(e.code, 0) << e.questions.toStdString();
  EXPECT_TRUE(e.questions.contains(QStringLiteral("=== Sécurité Velorand\nessai 1 : DEMOLIBRE\n==="))) << e.questions.toStdString();
  EXPECT_FALSE(e.questions.contains(QStringLiteral("Utilisateur ou mot de passe invalide")));
  // The server keeps its own backups: no backup question at the end.
  EXPECT_FALSE(e.questions.contains(QStringLiteral("=== Sauvegarde"))) << e.questions.toStdString();
  const QString journal = lireLatin1(ws.path("log/Velorand.log"));
  EXPECT_TRUE(journal.contains(QStringLiteral("Bases sur le serveur PostgreSQL %1:%2, base %3").arg(s.hote).arg(s.port).arg(s.base)))
      << journal.toStdString();
  // The stop line says why no backup was asked for.
  EXPECT_TRUE(journal.contains(QStringLiteral("Arrêt de Velorand sans question de sauvegarde : les bases sont sur le "
                                              "serveur PostgreSQL, qui les sauvegarde")))
      << journal.toStdString();
  EXPECT_FALSE(journal.contains(QStringLiteral("message de sauvegarde désactivé")));
  // Nothing was made on this workstation's disk in place of the server.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ws.path("bd/sesam32.mdb"))));
  // The bases and the demo practitioner are on the server.
  auto bases = velorand::data::BasesDonnees::ouvrir(velorand::data::LireParametresBases(
      QString::fromStdString(ws.path("etc/vlsoin.ini")), {QString::fromStdString(ws.root())}));
  EXPECT_EQ(velorand::data::test::compter(*bases, QStringLiteral("select count(*) from praticien where nomps = 'DEMOLIBRE'")), 1);
}

TEST(DemarragePostgres, SectionSansServeurArreteLeDemarrage) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  ajouterAuIni(ws, QStringLiteral("[postgresql]\nbase=cabinet\n"));
  const Execution e = lancerVelorand(ws, {QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("Ok")});
  ASSERT_TRUE(e.termine);
  EXPECT_NE(e.code, 0);
  EXPECT_TRUE(e.questions.contains(QStringLiteral("ne nomme pas de serveur"))) << e.questions.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ws.path("bd/sesam32.mdb"))));
}

}  // namespace
