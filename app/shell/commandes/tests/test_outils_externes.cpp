// Help, the event log and the outside tools: programs started from their path
// with an argument list (stub programs record what they were given),
// documents and web pages through the desktop handler, the restore of the
// general parameter file.
#include "common/bureau.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "shell/commandes/outils_externes.h"
#include "velorand_testing.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velorand;
using namespace velorand::shell::commandes;
using velorand::testing::readFile;
using velorand::testing::writeFile;

namespace {

// Stands in for the desktop: it finds no window to list, raise or close, and it records addresses
// instead of opening them, so no browser starts during the tests.
class BureauEnregistreur : public Bureau {
 public:
  int ListeFenetres(QString&) override { return 0; }
  bool RamenerFenetre(const QString&, const QString&, int) override { return false; }
  bool FermerFenetre(const QString&) override { return false; }
  bool OuvrirUrl(const QUrl& url) override {
    urls << url;
    return true;
  }
  QList<QUrl> urls;
};

// The dialogues and the desktop are declared before the context, which holds pointers to them, so
// they are destroyed after it.
struct Outils : ::testing::Test {
  velorand::testing::TempWorkspace ws;
  DialoguesScriptees dialogues;
  BureauEnregistreur bureau;
  std::unique_ptr<ContexteApplication> ctx;

  void SetUp() override {
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    // One instance is created if none exists and then serves all the tests.
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    ctx = velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &dialogues});
    ctx->bureau = &bureau;
    dialogues.limiter(10);
  }
  // A program that writes its arguments, one a line, into appel.txt.
  void stub(const std::string& nom) {
    // The arguments go to a temporary file that is renamed once complete, so appel() cannot read a
    // half-written list. A call without arguments still leaves an empty file, which tells it from
    // no call at all.
    writeFile(ws.path(nom), "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + ws.path("appel.tmp") + "\"\nmv \"" +
                                ws.path("appel.tmp") + "\" \"" + ws.path("appel.txt") + "\"\n");
    // The execute bit is needed: without it the file could not be started as a program.
    chmod(ws.path(nom).c_str(), 0755);
  }
  std::string appel() {
    // The stub runs as a separate process, so its file may appear late; the wait ends after 500
    // times 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && !QFile::exists(QString::fromStdString(ws.path("appel.txt"))); ++i) QThread::msleep(10);
    return readFile(ws.path("appel.txt"));
  }
  QString derniere() const { return dialogues.questions().empty() ? QString() : dialogues.questions().back().texte; }
};

TEST_F(Outils, LOutilDeMaintenanceDemarreApresOuiEtSonAbsenceEstDite) {
  // A No ends the command after that single question, before any message about a missing tool.
  dialogues.repondre(Dialogues::Non);
  EXPECT_FALSE(LancerMaintenance(*ctx));
  EXPECT_EQ(dialogues.questions().size(), 1u);

  dialogues.repondre(Dialogues::Oui);
  // The second answer closes the box saying that the tool is absent, which follows the Yes.
  dialogues.repondre(Dialogues::Ok);
  EXPECT_FALSE(LancerMaintenance(*ctx));
  EXPECT_TRUE(derniere().startsWith(QStringLiteral("Votre répertoire Velorand ne contient pas l'outil de maintenance (VLmaint).\r")));
  // Where it was looked for, with no Windows file name.
  EXPECT_TRUE(derniere().contains(QStringLiteral("/VLmaint (un exécutable de ce nom"))) << derniere().toStdString();
  EXPECT_FALSE(derniere().contains(QStringLiteral(".exe")));

  stub("VLmaint");
  dialogues.repondre(Dialogues::Oui);
  EXPECT_TRUE(LancerMaintenance(*ctx));
  // An empty record means that the tool was started with no argument.
  EXPECT_EQ(appel(), "");
}

TEST_F(Outils, LInstallateurAbsentEstDitDansLaMemeFenetre) {
  dialogues.repondre(Dialogues::Oui);
  dialogues.repondre(Dialogues::Ok);
  EXPECT_FALSE(LancerInstallation(*ctx));
  EXPECT_TRUE(derniere().contains(QStringLiteral("l'assistant d'installation (vlinst)."))) << derniere().toStdString();
  EXPECT_TRUE(derniere().contains(QStringLiteral("/vlinst (un exécutable de ce nom"))) << derniere().toStdString();
  EXPECT_FALSE(derniere().contains(QStringLiteral(".exe")));
}

TEST_F(Outils, LeJournalSOuvreDansOrvopadAvecSonCheminEnUnArgumentSinonDansLaVisionneuse) {
  QString vu;
  VoirJournal(*ctx, [&](const QString& c) { vu = c; });
  // With no Orvopad program in the workspace, the log path goes to the viewer callback.
  EXPECT_TRUE(vu.endsWith(QStringLiteral("/log/Velorand.log")));
  stub("Orvopad");
  vu.clear();
  VoirJournal(*ctx, [&](const QString& c) { vu = c; });
  // The callback must stay unused once the outside program exists, or the log would open twice.
  EXPECT_TRUE(vu.isEmpty());
  // The stub writes one line per argument, so a single line proves that the path was not split.
  EXPECT_EQ(appel(), ws.path("log/Velorand.log") + "\n");
}

TEST_F(Outils, TeleservicesNOuvrentQueDesAdressesWebDePlusDeDixCaracteres) {
  const struct {
    const char* adresse;
    bool ouverte;
  } cas[] = {{"http://a.f", false}, {"https://a.fr", true}, {"file:///etc/passwd", false}, {"calc.exe --x", false}, {"", false}};
  for (const auto& c : cas) {
    // Starts each case from an empty list, so an address opened by an earlier case is not counted
    // again.
    bureau.urls.clear();
    EcrireTexte(ctx->fichierinilocal, "general", "siteTS", QString::fromLatin1(c.adresse));
    dialogues.repondre(Dialogues::Ok);
    OuvrirTeleservicesAM(*ctx);
    EXPECT_EQ(bureau.urls.size(), c.ouverte ? 1 : 0) << c.adresse;
  }
  // Read through 255 characters: an address of 254 reaches the desktop whole.
  const QString longue = QStringLiteral("https://a.fr/") + QString(241, QLatin1Char('p'));
  bureau.urls.clear();
  // The address is 13 + 241 = 254 characters and the setting holds 257 with "xyz"; those last
  // three must be cut off.
  EcrireTexte(ctx->fichierinilocal, "general", "siteTS", longue + QStringLiteral("xyz"));
  OuvrirTeleservicesAM(*ctx);
  ASSERT_EQ(bureau.urls.size(), 1);
  EXPECT_EQ(bureau.urls.first().toString(), longue);
}

TEST_F(Outils, LaRestaurationProposeLaDerniereDeLaSerieIntacteEtRemplaceLeFichier) {
  EcrireTexte(ctx->fichierinilocal, "general", "velorandini", QStringLiteral("c:\\velorand\\velorand.ini"));
  const QString ini = ctx->espace.chemin(QStringLiteral("c:\\velorand\\velorand.ini"));
  // Drops the three letters "ini" but keeps the dot, so that adding "001" gives the name of a
  // copy.
  const std::string base = ini.left(ini.size() - 3).toStdString();
  writeFile(ini.toStdString(), "courant");
  dialogues.repondre(Dialogues::Ok);
  RestaurerVelorandIni(*ctx);
  EXPECT_EQ(derniere(), QStringLiteral("Aucun fichier de sauvegarde du velorand.ini n'a été trouvé."));

  // Number 003 is left out on purpose: the series is followed from 001 and stops at the gap, so
  // 002 is the last copy and 004 is ignored.
  for (const char* n : {"001", "002", "004"}) writeFile(base + n, std::string("copie ") + n);
  EXPECT_EQ(DerniereCopieIni(ini), 2);
  dialogues.repondre(Dialogues::Non);
  RestaurerVelorandIni(*ctx);
  // The box shows the path in its Windows form as set in the parameter, not the real place in the
  // workspace.
  EXPECT_TRUE(derniere().endsWith(QStringLiteral("par le fichier :\r\n\r\nc:\\velorand\\velorand.002")));
  // A No must leave the current file untouched.
  EXPECT_EQ(readFile(ini.toStdString()), "courant");

  dialogues.repondre(Dialogues::Oui);
  dialogues.repondre(Dialogues::Ok);
  RestaurerVelorandIni(*ctx);
  // After the Yes, the file holds the content of copy 002, and the next box asks the user to leave
  // the program.
  EXPECT_EQ(readFile(ini.toStdString()), "copie 002");
  EXPECT_EQ(derniere(), QStringLiteral("Vous devez quitter Velorand pour prendre en compte les modifications..."));

  // With a setting that is just one letter, the message has to name the setting itself.
  EcrireTexte(ctx->fichierinilocal, "general", "velorandini", QStringLiteral("a"));
  dialogues.repondre(Dialogues::Ok);
  RestaurerVelorandIni(*ctx);
  EXPECT_TRUE(derniere().contains(QStringLiteral("velorandini")));
}

}  // namespace
