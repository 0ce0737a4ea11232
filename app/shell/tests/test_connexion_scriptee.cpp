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

// The SRT starts and ends of the stand-ins' shared journal, in call order.
QStringList debutsEtFinsSRT(const std::string& journal) {
  QStringList appels;
  for (const QString& ligne : lireLatin1(journal).split(u'\n', Qt::SkipEmptyParts))
    for (const char* nom : {"SRT_TermLIB", "SRT_InitLIB2"})
      if (ligne.contains(QLatin1String(nom))) appels << QLatin1String(nom);
  return appels;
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
           // no card at start, the wrong password's box, the card warning, then "no backup"
           QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("Non")});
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

  // SRT follows the logged-in practitioner's convention: started with the
  // library and again by the system check, ended and started again after
  // the login, ended with the library.
  EXPECT_EQ(debutsEtFinsSRT(ws.path("log/sesam-demo.log")).join(QStringLiteral(" | ")).toStdString(),
            "SRT_InitLIB2 | SRT_InitLIB2 | SRT_TermLIB | SRT_InitLIB2 | SRT_TermLIB");
  EXPECT_EQ(velorand::testing::readFile(ws.path("etc/orvosv32.ini")).find("conv2"), std::string::npos);
  EXPECT_TRUE(lireLatin1(ws.path("etc/orvosv32.ini")).contains(QStringLiteral("conv1=1")));
}

}  // namespace
