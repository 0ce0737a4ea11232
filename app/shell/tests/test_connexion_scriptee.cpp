// A scripted run of the velorand program on a new demo workspace: the login
// form is answered from the script (a wrong password, then the demo
// practitioner's), the main window starts, and "quitter" closes it through
// its own closing steps. No password reaches the script's journal.
#include "espace_demo.h"

#include <gtest/gtest.h>

namespace {

using velorand::essai::Execution;
using velorand::essai::lancerVelorand;
using velorand::essai::remplirEspaceDemo;
using velorand::testing::TempWorkspace;

QString lireLatin1(const std::string& chemin) {
  return QString::fromLatin1(QByteArray::fromStdString(velorand::testing::readFile(chemin)));
}

TEST(ConnexionScriptee, PraticienDemoPuisQuitter) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  // The demo practitioner's password is a setting (Windows-1252, as INI files are).
  std::string ini = velorand::testing::readFile(ws.path("etc/vlsoin.ini"));
  ini += "motdepasse=S\xE9same-42\n";
  ASSERT_NE(ini.rfind("[demo]"), std::string::npos);
  velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), ini);

  const Execution e = lancerVelorand(
      ws, {QStringLiteral("login=DEMOLIBRE:demo"), QStringLiteral("login=demolibre:Sésame-42"), QStringLiteral("quitter"),
           // the wrong password's box, the card warning, then "no backup"
           QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("Non")});
  ASSERT_TRUE(e.termine);
  EXPECT_EQ(e.code, 0) << e.questions.toStdString();
  EXPECT_TRUE(e.questions.contains(QStringLiteral("=== Sécurité Velorand\nessai 1 : DEMOLIBRE\n===")));
  EXPECT_TRUE(e.questions.contains(QStringLiteral("Utilisateur ou mot de passe invalide, réessayez!")));
  EXPECT_TRUE(e.questions.contains(QStringLiteral("=== Sécurité Velorand\nessai 2 : demolibre\n===")));
  EXPECT_FALSE(e.questions.contains(QStringLiteral("essai 3")));
  EXPECT_TRUE(e.questions.contains(QStringLiteral("=== Sauvegarde [OuiNonAnnuler]"))) << e.questions.toStdString();
  EXPECT_FALSE(e.questions.contains(QStringLiteral("Sésame"))) << e.questions.toStdString();
  EXPECT_FALSE(e.questions.contains(QStringLiteral(":demo")));

  const QString journal = lireLatin1(ws.path("log/Velorand.log"));
  EXPECT_TRUE(journal.contains(QStringLiteral("Démarrage de Velorand version 2.4.6 - CdC 1.40.9"))) << journal.toStdString();
  EXPECT_TRUE(journal.contains(QStringLiteral("Arrêt de Velorand avec demande de ne pas sauvegarder")));
  EXPECT_FALSE(journal.contains(QStringLiteral("Sésame")));
  EXPECT_TRUE(lireLatin1(ws.path("etc/vlsoin.ini")).contains(QStringLiteral("lastcps=demolibre")));
}

}  // namespace
