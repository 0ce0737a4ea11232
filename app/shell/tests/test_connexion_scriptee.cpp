// A scripted run of the velorand program on a new demo workspace: the login
// form is answered from the script (a wrong password, then the demo
// practitioner's), the main window starts, and "quitter" closes it through
// its own closing steps. No password reaches the script's journal.
#include "espace_demo.h"

#include "common/profil.h"
#include "shell/reglages_principale.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using velorand::essai::Execution;
using velorand::essai::lancerVelorand;
using velorand::essai::lireLatin1;
using velorand::essai::remplirEspaceDemo;
using velorand::testing::TempWorkspace;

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

// A fund number that is none, typed at the login: said, and no practitioner
// is current; nothing is stored and the login form comes again. A valid fund
// at the next login is stored and the program goes on.
TEST(ConnexionScriptee, UneCaisseInvalideALaConnexionNeLaissePasDePraticien) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  ASSERT_TRUE(lancerVelorand(ws, {QStringLiteral("login-annuler")}).termine);
  const QString nom = QStringLiteral("caisse-effacee");
  auto caisse = [&](bool effacer) {
    QString v = QStringLiteral("#absent");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
      db.setDatabaseName(QString::fromStdString(ws.path("bd/sesam32.mdb")));
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      if (effacer) {
        EXPECT_TRUE(q.exec(QStringLiteral("update praticien set caisseexecutant = null")));
      }
      if (q.exec(QStringLiteral("select caisseexecutant from praticien where trim(nomps) = 'DEMOLIBRE'")) && q.next())
        v = q.value(0).isNull() ? QStringLiteral("#null") : q.value(0).toString();
      db.close();
    }
    QSqlDatabase::removeDatabase(nom);
    return v;
  };
  caisse(true);
  const QString invalide = QStringLiteral("Aucun praticien n'est en cours : relisez votre carte CPS ou "
                                          "connectez-vous pour le saisir à nouveau.");
  {
    // no card at start, the invalid fund's box; the second login given up ends the start.
    const Execution e = lancerVelorand(
        ws, {QStringLiteral("login=DEMOLIBRE:demo"), QStringLiteral("saisie=abc"), QStringLiteral("Ok"), QStringLiteral("Ok")});
    ASSERT_TRUE(e.termine) << e.questions.toStdString();
    EXPECT_TRUE(e.questions.contains(invalide)) << e.questions.toStdString();
    EXPECT_TRUE(e.questions.contains(QStringLiteral("=== Sécurité Velorand\nessai 2 : Annuler\n===")))
        << e.questions.toStdString();
    EXPECT_FALSE(e.questions.contains(QStringLiteral("Sauvegarde")));  // no main window was left to close
    EXPECT_EQ(caisse(false), QStringLiteral("#null"));
    EXPECT_FALSE(lireLatin1(ws.path("etc/vlsoin.ini")).contains(QStringLiteral("lastcps=")));
  }
  const Execution e = lancerVelorand(
      ws, {QStringLiteral("login=DEMOLIBRE:demo"), QStringLiteral("saisie=abc"), QStringLiteral("login=DEMOLIBRE:demo"),
           QStringLiteral("saisie=751"), QStringLiteral("quitter"), QStringLiteral("Ok"), QStringLiteral("Ok"),
           QStringLiteral("Ok"), QStringLiteral("Non")});
  ASSERT_TRUE(e.termine) << e.questions.toStdString();
  EXPECT_EQ(e.code, 0) << e.questions.toStdString();
  EXPECT_TRUE(e.questions.contains(QStringLiteral("=== Sécurité Velorand\nessai 2 : DEMOLIBRE\n===")));
  EXPECT_EQ(caisse(false), QStringLiteral("751")) << e.questions.toStdString();
  EXPECT_TRUE(lireLatin1(ws.path("etc/vlsoin.ini")).contains(QStringLiteral("lastcps=DEMOLIBRE")));
}

// Window placement is the workspace's: a home configuration that cannot be
// written (XDG_CONFIG_HOME under a file, which not even root can create)
// changes nothing; the placement lands in the workspace's own file.
TEST(ConnexionScriptee, PlacementGardeDansLEspaceSansConfigurationPersonnelle) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  const Execution e = lancerVelorand(
      ws, {QStringLiteral("login=DEMOLIBRE:demo"), QStringLiteral("quitter"), QStringLiteral("Ok"), QStringLiteral("Ok"),
           QStringLiteral("Non")},
      false, {QStringLiteral("XDG_CONFIG_HOME=/dev/null/config"), QStringLiteral("HOME=/dev/null/home")});
  ASSERT_TRUE(e.termine);
  EXPECT_EQ(e.code, 0) << e.questions.toStdString();
  QSettings registre(velorand::shell::CheminRegistreVelorand({QString::fromStdString(ws.root())}), QSettings::IniFormat);
  EXPECT_TRUE(registre.contains(QStringLiteral("Settings/MainHeight"))) << registre.fileName().toStdString();
  EXPECT_TRUE(registre.contains(QStringLiteral("Settings/MainLeft")));
}

// The program itself refuses a main INI it cannot use or a base that is no
// longer a database: one box naming the file, a clean end, nothing made or lost.
TEST(ConnexionScriptee, IniVideOuBaseVideRefuseeEnNommantLeFichier) {
  {
    TempWorkspace ws;
    remplirEspaceDemo(ws);
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), "");
    const Execution e = lancerVelorand(ws, {QStringLiteral("Ok")});
    ASSERT_TRUE(e.termine);
    EXPECT_EQ(e.code, 5) << e.questions.toStdString();
    EXPECT_TRUE(e.questions.contains(QString::fromStdString(ws.path("etc/vlsoin.ini")) + QStringLiteral(" est vide")))
        << e.questions.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ws.path("bd"))));
  }
  {
    TempWorkspace ws;
    remplirEspaceDemo(ws);
    // A first run makes the bases; then the patient base is emptied.
    ASSERT_TRUE(lancerVelorand(ws, {QStringLiteral("login-annuler")}).termine);
    ASSERT_GT(velorand::testing::readFile(ws.path("bd/patient.mdb")).size(), 0u);
    velorand::testing::writeFile(ws.path("bd/patient.mdb"), "");
    const Execution e = lancerVelorand(ws, {QStringLiteral("Ok")});
    ASSERT_TRUE(e.termine);
    EXPECT_EQ(e.code, 3) << e.questions.toStdString();
    EXPECT_TRUE(e.questions.contains(QStringLiteral("La base ") + QString::fromStdString(ws.path("bd/patient.mdb")) +
                                     QStringLiteral(" est vide (0 octet)")))
        << e.questions.toStdString();
    EXPECT_EQ(velorand::testing::readFile(ws.path("bd/patient.mdb")).size(), 0u);
  }
}

// "Réinitialiser la position des fenêtres" takes the layout from the
// reference copy of the main INI, which the demo workspace carries.
TEST(EspaceDemo, PorteLaCopieDeReferenceDuFichierPrincipal) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  const QString livree = velorand::shell::CheminIniLivre({QString::fromStdString(ws.root())});
  ASSERT_TRUE(QFile::exists(livree));
  EXPECT_EQ(velorand::LireTexte(livree, "options", "opbouti"), QStringLiteral("1"));
}

}  // namespace
