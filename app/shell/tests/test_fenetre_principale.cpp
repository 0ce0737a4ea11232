// The main window's Load (menu states from the settings, the start line of
// the event log, its place), and its exit (purge and backup questions, the
// stop line, the place saved in the main INI and the per-user store).
#include "fenetre_principale_test.h"

#include "common/versions.h"
#include "data/bases.h"
#include "data/tests/bases_test.h"
#include "printing/fenetres/impression_qt.h"
#include "shell/fenetres/application.h"
#include "shell/reglages_principale.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/fenetres/signfse_fenetre.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <sys/stat.h>

#include <stdexcept>

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QStatusBar>
#include <QTableWidget>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

// Fixture that shortens menu queries to a name and, for indexed entries, a number. `visible`,
// `actif` and `texte` read the entry itself, while `voulu` reads the state the menu object keeps
// as wanted. The two can differ: an entry may be wanted enabled yet stay greyed, so a test must
// choose which one it means.
class EssaiFenetrePrincipale : public FenetreTest {
 protected:
  bool visible(const char* nom, int index = -1) { return fenetre->menu().entree(QString::fromLatin1(nom), index)->isVisible(); }
  bool actif(const char* nom, int index = -1) { return fenetre->menu().entree(QString::fromLatin1(nom), index)->isEnabled(); }
  bool voulu(const char* nom) { return fenetre->menu().actifVoulu(QString::fromLatin1(nom)); }
  QString texte(const char* nom) { return fenetre->menu().entree(QString::fromLatin1(nom))->text(); }
};

// Nothing is written to the settings here, so every state below is the default one. The settings
// tests further down are best read against this one: they change a key and look at the same
// entries.
TEST_F(EssaiFenetrePrincipale, LesReglagesParDefautDonnentLesEtatsDeConceptionEtLesChangementsDuChargement) {
  FrmMain& f = creer();
  // With false every top-level menu must be greyed. The call with true that follows is what the
  // later `actif` checks depend on.
  f.ActiveMenus(false);
  for (QAction* a : f.menu().hautNiveau()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  f.ActiveMenus(true);
  QStringList hauts;
  for (QAction* a : f.menu().hautNiveau()) hauts << a->objectName();
  // The comparison is on the ordered list, so a top-level menu added, removed or moved makes this
  // fail, not only a missing one.
  EXPECT_EQ(hauts, QStringList({"MnuFile", "mnuEdit", "mnuView", "mnuTr", "mnuGestion", "parametres", "mnuOutils",
                                "mnuWin", "mnuHelp", "versionvl"}));

  // Hidden at design and never shown.
  for (const char* nom : {"mnuFileOpen", "mnuFileSave", "MnuFileprint", "mnuEditUndo", "patgesOld", "testssv",
                          "mnuViewToolbar", "mnuViewStatusBar", "brouillon_lire", "meffse", "mnuHelpSearch", "obsoleterat"})
    EXPECT_FALSE(visible(nom)) << nom;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(visible("mnuFileMRU", i));
  // Greyed at design for the whole run.
  for (const char* nom : {"getatrecettes", "majtcs", "obsoleterat", "testssv"}) EXPECT_FALSE(voulu(nom)) << nom;
  // What the Load changes, with every setting at its default.
  EXPECT_TRUE(visible("mnuDRE"));
  EXPECT_FALSE(visible("majmut"));
  EXPECT_FALSE(visible("teleAM"));
  EXPECT_TRUE(voulu("parc0"));
  EXPECT_FALSE(visible("brouillon_enreg"));
  EXPECT_FALSE(visible("testtarifs"));
  EXPECT_FALSE(visible("generertest"));
  EXPECT_FALSE(visible("enregregseul"));
  EXPECT_FALSE(visible("instcnda"));
  EXPECT_FALSE(visible("recop200"));
  EXPECT_TRUE(visible("mnuAnalyseMemoire"));
  EXPECT_FALSE(visible("mnuDevEC"));
  EXPECT_TRUE(visible("mnuActesPersos"));
  // These four depend on form files in the workspace, and none is written here.
  // LesReglagesMontrentEtActiventLeursEntrees writes some of them and sees two of the four become
  // wanted.
  for (const char* nom : {"mnu12040", "mnu12041", "parmodentam", "parmodentAT"}) EXPECT_FALSE(voulu(nom)) << nom;
  EXPECT_EQ(texte("trSign"), QStringLiteral("Préparation des factures"));
  EXPECT_EQ(f.barres().bouton(0, QStringLiteral("lots"))->toolTip(), QStringLiteral("Préparation des factures"));
  EXPECT_EQ(texte("versionvl"), LegendeVersion(VersionProgramme()));
  EXPECT_TRUE(texte("mnusiteorvo").startsWith(QStringLiteral("Consulter le site internet ")));
  // `isVisibleTo` asks whether the bar would show if the window did. The test has not shown the
  // window, so a plain `isVisible` would be false even for a bar that is switched on.
  EXPECT_FALSE(f.statusBar()->isVisibleTo(&f));
  EXPECT_FALSE(f.menu().entree(QStringLiteral("mnuViewStatusBar"))->isChecked());
  // With no date in the settings the fallback is 1 January 2001, and it is silent: the check on
  // `questions()` at the end of the test would catch a message.
  EXPECT_EQ(ctx->parametres.datealignementAMPI, QDate(2001, 1, 1));
  EXPECT_TRUE(ctx->scrutation.scrutationcps && ctx->scrutation.scrutationvitale);

  // The commands of the window itself are there; those the care-sheet form
  // gives (none with the minimal sheet) stay greyed although their wanted
  // state is enabled.
  for (const char* nom : {"mnuFileExit", "entcps", "enregtaille", "menuReorgWindow", "mnureinitwin", "imptnb", "purgaut",
                          "mnuDiag", "mnuAnalyseMemoire",
                          "choipat", "patges", "bonexam", "gesfds", "mgbordord", "mhistofac", "DRErecann"})
    EXPECT_TRUE(actif(nom)) << nom;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(actif("nenuclpb", i));
  for (const char* nom : {"entvitale"}) {
    EXPECT_TRUE(voulu(nom)) << nom;
    EXPECT_FALSE(actif(nom)) << nom;
  }
  EXPECT_TRUE(journal().contains(LigneDemarrage(VersionProgramme())));
  EXPECT_TRUE(boites.questions().empty());
}

// "Parcours de soins" offers its eight entries, no import among them.
TEST_F(EssaiFenetrePrincipale, LeParcoursDeSoinsOffreSesHuitEntrees) {
  FrmMain& f = creer();
  f.ActiveMenus(true);
  QAction* parcours = f.menu().entree(QStringLiteral("parc0"));
  ASSERT_TRUE(parcours && parcours->menu());
  QStringList noms;
  for (QAction* a : parcours->menu()->actions()) noms << a->objectName();
  EXPECT_EQ(noms, QStringList({"parcoudimtau", "parcprestaexcl", "parcspeexcl", "parcsituexcl", "parcnatsoinexcl",
                               "parcouads", "parcouurg", "mnucompmajocoor"}));
  // `entree` gives a null pointer for a name the menu does not hold, so this proves the entry is
  // absent and not merely hidden.
  EXPECT_EQ(f.menu().entree(QStringLiteral("parcouadsi")), nullptr);
}

TEST_F(EssaiFenetrePrincipale, UneAireNiFournieNiConstruiteEstRefusee) {
  // The areas are taken by value and moved into a window that lives only for this call. A set
  // passed to `faire` is therefore used up and cannot serve twice.
  const auto faire = [this](Aires aires) { FrmMain f(*ctx, std::move(aires)); };
  // Each area missing in turn: the window does not stand on a hole.
  for (int manque = 0; manque < 4; ++manque) {
    SCOPED_TRACE(manque);
    // A fresh, complete set is built on each turn, so exactly one piece is missing at a time: two
    // ready-made areas first, then two makers.
    Aires aires = AiresAutour(*ctx, std::make_unique<FeuilleSoinsMinimale>());
    if (manque == 0) aires.cartes.reset();
    if (manque == 1) aires.fenetresActes.reset();
    if (manque == 2) aires.fabriques.purge = nullptr;
    if (manque == 3) aires.fabriques.tables = nullptr;
    EXPECT_THROW(faire(std::move(aires)), std::logic_error);
  }
  // Given made, an area needs no maker.
  Aires aires = AiresAutour(*ctx, std::make_unique<FeuilleSoinsMinimale>());
  // The maker is removed but the object itself is supplied, so construction must succeed. A null
  // maker is only an error when the area it would make has not been given either.
  aires.fabriques.transmission = nullptr;
  aires.transmission = std::make_unique<TransmissionMinimale>();
  EXPECT_NO_THROW(faire(std::move(aires)));
}

// The settings, the parameters and the form files are all put in place before `creer`, because the
// window's Load reads them. Written afterwards, they would not reach the states checked here.
TEST_F(EssaiFenetrePrincipale, LesReglagesMontrentEtActiventLeursEntrees) {
  ecrire("general", "okts", "1");
  ecrire("general", "siteTS", "https://teleservices.example");
  ecrire("general", "lienlb2035", "1");
  ecrire("general", "generertestenabled", "1");
  ecrire("general", "testtarifsenabled", "1");
  ecrire("general", "statusbar", "oui");
  ecrire("general", "gestionxml", "1");
  // A well-formed date that is still refused: the window falls back to 01/01/2001 and says so in
  // the one question checked at the end. Text that is no date at all gives the same fallback
  // without a message, as TextesDeVersionAmpiDatesEtEtats shows.
  ecrire("options", "datealignementampi", "15/06/2002");
  ctx->parametres.agrementencours = 1;
  ctx->parametres.brouillonsactifs = 1;
  // S3108_01 gets both its .fce and its .pdf, S6905_01 only its .fce. So `mnu12040` and
  // `parmodentam` become wanted, while `mnu12041` and `parmodentAT` stay off. The content is a
  // dummy letter.
  for (const char* f : {"fcerfa.exe", "S3108_01.fce", "S3108_01.pdf", "S6905_01.fce"})
    velorand::testing::writeFile(ws.path(f), "x");
  FrmMain& f = creer();
  f.ActiveMenus(false);
  EXPECT_TRUE(visible("teleAM"));
  // Wanted although `ActiveMenus(false)` was called: greying the top-level menus does not alter
  // the wanted state of the entries under them.
  EXPECT_TRUE(voulu("teleAM"));
  EXPECT_TRUE(visible("enregregseul"));
  EXPECT_TRUE(visible("generertest"));
  EXPECT_TRUE(voulu("generertest"));
  EXPECT_TRUE(visible("testtarifs"));
  EXPECT_TRUE(visible("brouillon_enreg"));
  EXPECT_TRUE(visible("recop200"));
  EXPECT_TRUE(voulu("recop200"));
  // Hidden and yet wanted enabled on the next line: visibility and wanted state are set
  // separately, so one must not be deduced from the other.
  EXPECT_FALSE(visible("instcnda"));
  EXPECT_TRUE(voulu("instcnda"));
  EXPECT_TRUE(visible("mnuDevEC"));
  EXPECT_TRUE(voulu("mnu12040"));
  EXPECT_TRUE(voulu("parmodentam"));
  EXPECT_FALSE(voulu("mnu12041"));  // the AT form's pdf is missing
  EXPECT_FALSE(voulu("parmodentAT"));
  EXPECT_TRUE(f.statusBar()->isVisibleTo(&f));
  EXPECT_TRUE(f.menu().entree(QStringLiteral("mnuViewStatusBar"))->isChecked());
  EXPECT_EQ(f.barreEtat().texte(0), QStringLiteral("État"));
  EXPECT_TRUE(ctx->scrutation.modeimportxml);
  EXPECT_EQ(ctx->parametres.datealignementAMPI, QDate(2001, 1, 1));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("La date d'alignement AMPI semble incorrecte : on prend 01/01/2001"));
}

TEST_F(EssaiFenetrePrincipale, LaPositionVientDuStockageJusquAUneSortieQuiEcritLIniPrincipal) {
  {
    FrmMain& f = creer();
    f.ActiveMenus(false);
    // A first start: nine tenths of the screen, inside it.
    const QRect ecran = f.screen()->availableGeometry();
    // The expected size uses integer division, and the margin of one pixel absorbs a different
    // rounding. On a screen 1366 pixels wide the expression gives 1229, and 1228 to 1230 pass.
    EXPECT_NEAR(f.width(), ecran.width() * 9 / 10, 1);
    EXPECT_NEAR(f.height(), ecran.height() * 9 / 10, 1);
    EXPECT_TRUE(ecran.contains(f.geometry())) << f.geometry().x() << "," << f.geometry().y();
    f.move(30, 40);
    f.resize(700, 500);
    // The answer is set before the exit because the backup question is asked, and must be
    // answered, inside `mnuFileExit_Click`.
    boites.repondre(Dialogues::Non);
    f.mnuFileExit_Click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(fins, 1);
  }
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("Sauvegarde"));
  EXPECT_EQ(boites.questions()[0].boutons, Dialogues::Boutons::OuiNonAnnuler);
  // Places are stored at 15 units to the pixel, not in pixels. The move to (30, 40) gives 30 x 15
  // = 450 and 40 x 15 = 600; the size 700 x 500 gives 10500 and 7500.
  EXPECT_EQ(lire("general", "MainLeft"), QStringLiteral("450"));
  EXPECT_EQ(lire("general", "MainTop"), QStringLiteral("600"));
  EXPECT_EQ(lire("general", "MainWidth"), QStringLiteral("10500"));
  EXPECT_EQ(lire("general", "MainHeight"), QStringLiteral("7500"));
  {
    // The per-user store is opened as an INI file under the workspace root, which lets the test
    // read it without touching the real settings of the account. It must hold the same figures as
    // the main INI.
    QSettings r(CheminRegistreVelorand({QString::fromStdString(ws.root())}), QSettings::IniFormat);
    EXPECT_EQ(r.value(QStringLiteral("Settings/MainWidth")).toString(), QStringLiteral("10500"));
    EXPECT_EQ(r.value(QStringLiteral("Settings/MainLeft")).toString(), QStringLiteral("450"));
  }
  EXPECT_TRUE(journal().contains(QStringLiteral(" : Arrêt de Velorand avec demande de ne pas sauvegarder")));

  // The next run takes its place from the main INI.
  ecrire("general", "MainWidth", "9000");
  FrmMain& g = creer();
  g.ActiveMenus(false);
  EXPECT_EQ(g.pos(), QPoint(30, 40));
  // 9000 / 15 = 600. Only the main INI was changed and the per-user store was left with 10500,
  // which would give 700, so this width shows that the main INI wins.
  EXPECT_EQ(g.width(), 600);
  EXPECT_EQ(g.height(), 500);
}

TEST_F(EssaiFenetrePrincipale, AnnulerALaQuestionDeSauvegardeGardeLeProgrammeOuvert) {
  FrmMain& f = creer();
  f.ActiveMenus(false);
  f.show();
  boites.repondre(Dialogues::Annuler);
  f.mnuFileExit_Click();
  EXPECT_TRUE(f.isVisible());
  // Back at zero, so that a cancelled exit leaves no earlier answer behind for the next one.
  EXPECT_EQ(f.reponsesauvegarde, 0);
  EXPECT_EQ(fins, 0);
  // `lire` gives "#absent" for a key that is not in the file. The cancelled exit must write
  // neither the place nor, as checked next, a stop line in the log.
  EXPECT_EQ(lire("general", "MainWidth"), QStringLiteral("#absent"));
  EXPECT_FALSE(journal().contains(QStringLiteral("Arrêt")));
}

// The Tools menu's update assistant: a live entry; No changes nothing; Yes
// starts the tool and ends the program at once, without its closing steps.
TEST_F(EssaiFenetrePrincipale, LAssistantDeMiseAJourLanceLOutilEtFinitAussitotLeProgramme) {
  const std::string outil = ws.path("Orvomaj"), trace = ws.path("appel.txt");
  // A small shell script stands in for the tool. It leaves a trace file, the only proof the test
  // has that the process really ran.
  velorand::testing::writeFile(outil, "#!/bin/sh\necho lance > \"" + trace + "\"\n");
  // A file just written has no execute permission, and without it the script could not be started.
  ASSERT_EQ(chmod(outil.c_str(), 0755), 0);
  FrmMain& f = creer();
  f.ActiveMenus(true);
  f.show();
  QAction* entree = f.menu().entree(QStringLiteral("mnuorvomaj"));
  ASSERT_TRUE(entree);
  EXPECT_TRUE(f.menu().branche(QStringLiteral("mnuorvomaj")));
  EXPECT_TRUE(entree->isEnabled());

  // First the refusal: the program stays open, and etc/Orvomaj.ini, which the accepted run
  // creates, must not appear.
  boites.repondre(Dialogues::Non);
  entree->trigger();
  EXPECT_EQ(fins, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ws.path("etc/Orvomaj.ini"))));

  boites.repondre(Dialogues::Oui);
  entree->trigger();
  EXPECT_EQ(fins, 1);
  EXPECT_FALSE(f.isVisible());
  ASSERT_EQ(boites.questions().size(), 2u);  // the two confirmations, no backup question
  EXPECT_TRUE(boites.questions()[1].texte.startsWith(QStringLiteral("Attention vous allez quitter Velorand")));
  EXPECT_FALSE(journal().contains(QStringLiteral("Arrêt")));
  EXPECT_EQ(lire("general", "MainWidth"), QStringLiteral("#absent"));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(ws.path("etc/Orvomaj.ini"))));
  // The tool runs as a separate process and may finish after `trigger` returns, so its trace is
  // polled for up to 200 x 25 ms, five seconds. The loop ends as soon as the file exists.
  for (int i = 0; i < 200 && !QFile::exists(QString::fromStdString(trace)); ++i) QThread::msleep(25);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(trace)));
}

// Unlike the two tests that follow, this one opens no bases, so there is nothing the program could
// copy by itself. It warns, logs that a backup was asked for, and still ends.
TEST_F(EssaiFenetrePrincipale, OuiSansOutilDeSauvegardePrevientEtFinitQuandMeme) {
  FrmMain& f = creer();
  f.ActiveMenus(false);
  boites.repondre(Dialogues::Oui);
  f.mnuFileExit_Click();
  EXPECT_EQ(fins, 1);
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[1].titre, QStringLiteral("Attention"));
  EXPECT_TRUE(boites.questions()[1].texte.startsWith(QStringLiteral("Chemin ou fichier de sauvegarde incorrect !")));
  EXPECT_TRUE(journal().contains(QStringLiteral("Arrêt de Velorand avec demande de sauvegarde")));
}

// With no outside tool and SQLite bases, Yes copies every base into the
// backup folder under a dated name and says where; a copy that fails is
// said and never logged as done.
TEST_F(EssaiFenetrePrincipale, OuiSansOutilDeSauvegardeCopieLesBasesEtDitOu) {
  // The bases must be in the context before the exit: they are what turns a Yes without an outside
  // tool into a copy instead of a warning.
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  const QString dossier = QString::fromStdString(ws.path("sauvegardes"));
  {
    FrmMain& f = creer();
    f.ActiveMenus(false);
    boites.repondre(Dialogues::Oui);
    f.mnuFileExit_Click();
  }
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[1].texte, QStringLiteral("Les bases sont sauvegardées dans le dossier ") + dossier + u'.');
  const QStringList copies = QDir(dossier).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(copies.size(), 4);  // billing, patient, CCAM, detail
  // The name carries eight digits of date and six of time, as in sesam32-20240131-093015.mdb,
  // which keeps successive backups from overwriting one another unless they fall in the same
  // second.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^sesam32-\\d{8}-\\d{6}\\.mdb$")).match(copies.filter(QStringLiteral("sesam32"))[0]).hasMatch());
  EXPECT_TRUE(journal().contains(QStringLiteral("Sauvegarde des bases faite dans ") + dossier));
}

TEST_F(EssaiFenetrePrincipale, UneSauvegardeEchoueeEstDiteEtJamaisJournaliseeCommeFaite) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  // A plain file occupies the name of the backup folder, so the folder cannot be created and the
  // copy has to fail.
  velorand::testing::writeFile(ws.path("sauvegardes"), "un fichier, pas un dossier");
  FrmMain& f = creer();
  f.ActiveMenus(false);
  boites.repondre(Dialogues::Oui);
  f.mnuFileExit_Click();
  // A failed backup does not hold the program open: the user is told, the failure is logged, and
  // the exit goes through.
  EXPECT_EQ(fins, 1);
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_TRUE(boites.questions()[1].texte.startsWith(QStringLiteral("Sauvegarde des bases impossible")));
  EXPECT_TRUE(journal().contains(QStringLiteral("Sauvegarde des bases impossible")));
  EXPECT_FALSE(journal().contains(QStringLiteral("Sauvegarde des bases faite")));
}

TEST_F(EssaiFenetrePrincipale, SansQuestionQuandLaSauvegardeEstCoupeeEtSansPositionEnregistreeQuandAgrandie) {
  ecrire("options", "passauver", "1");
  ecrire("general", "etatinit", "2");
  FrmMain& f = creer();
  f.ActiveMenus(false);
  // The state 2 in `etatinit` opens the window maximised. Such a window has no place of its own
  // worth restoring, hence the absent keys checked below in both stores.
  EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
  f.mnuFileExit_Click();
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_TRUE(journal().contains(QStringLiteral("Arrêt de Velorand message de sauvegarde désactivé")));
  EXPECT_EQ(lire("general", "MainLeft"), QStringLiteral("#absent"));
  QSettings r(CheminRegistreVelorand({QString::fromStdString(ws.root())}), QSettings::IniFormat);
  EXPECT_FALSE(r.contains(QStringLiteral("Settings/MainLeft")));
}

// Two closings of the same window, before and after the purge falls due. The count of questions
// shows which path was taken: the backup question is asked the first time only.
TEST_F(EssaiFenetrePrincipale, LaQuestionDePurgeVientDAbordQuandElleEstDueEtPurgerAnnuleLaFermeture) {
  ecrire("Purge", "purgeafaire", "1");
  ecrire("Purge", "datemini", QDate::currentDate().addDays(3).toString(QStringLiteral("dd/MM/yyyy")));
  FrmMain& f = creer();
  f.ActiveMenus(false);
  f.show();
  // The purge is not due for three days, so closing goes straight to the backup question. Cancel
  // keeps the window open for the second attempt.
  boites.repondre(Dialogues::Annuler);
  f.close();
  EXPECT_EQ(compte->appels.value(QStringLiteral("frmquestionpurge")), 0);  // not before its date
  EXPECT_EQ(boites.questions().size(), 1u);

  ecrire("Purge", "datemini", QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
  // `pendant` is called with the name of the window being opened. Writing 2 into `purgeafaire` at
  // that moment plays the user who chooses to purge, since the main window reads the choice back
  // from the settings.
  compte->pendant = [this](const QString& nom) {
    if (nom == QLatin1String("frmquestionpurge")) ecrire("Purge", "purgeafaire", "2");
  };
  // The path here is: purge question, choice 2 read back, purge settings shown, 13 purge elements
  // run, `purgeafaire` reset to 0, closing cancelled. The reset stops the question from coming
  // back at the next closing.
  f.close();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(compte->appels.value(QStringLiteral("AfficherParametresPurge")), 1);
  EXPECT_EQ(compte->appels.value(QStringLiteral("purge element")), 13);
  EXPECT_EQ(lire("Purge", "purgeafaire"), QStringLiteral("0"));
  EXPECT_EQ(boites.questions().size(), 1u);  // no backup question this time
}

// The same choice from the File menu's exit: the program stays open too.
TEST_F(EssaiFenetrePrincipale, ChoisirDePurgerDepuisLeMenuQuitterGardeLeProgrammeOuvert) {
  // No `datemini` is written this time, and the question is still asked: a missing date does not
  // postpone the purge.
  ecrire("Purge", "purgeafaire", "1");
  FrmMain& f = creer();
  f.ActiveMenus(false);
  f.show();
  compte->pendant = [this](const QString& nom) {
    if (nom == QLatin1String("frmquestionpurge")) ecrire("Purge", "purgeafaire", "2");
  };
  f.mnuFileExit_Click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(compte->appels.value(QStringLiteral("AfficherParametresPurge")), 1);
  EXPECT_EQ(fins, 0);
  EXPECT_EQ(f.reponsesauvegarde, 0);
}

TEST(FenetrePrincipaleReglages, TextesDeVersionAmpiDatesEtEtats) {
  const VersionFichier v{3, 50, 7, 0};
  // The same version is written in two ways: plain numbers in the log line, 3.50.7, and two-digit
  // groups in the menu caption, 03.50.07. The fourth number appears in neither.
  EXPECT_EQ(LigneDemarrage(v), QStringLiteral("Démarrage de Velorand version 3.50.7 - CdC 1.40.9"));
  EXPECT_EQ(LegendeVersion(v), QStringLiteral("       v03.50.07 - CdC 1.40.9"));
  QString message;
  // An early date is kept, with a warning; it is not replaced by the fallback.
  EXPECT_EQ(DateAlignementAMPI(QStringLiteral("15/06/2000"), message), QDate(2000, 6, 15));
  EXPECT_EQ(message, QStringLiteral("Attention la date d'alignement de l'AMPI semble précoce"));
  EXPECT_EQ(DateAlignementAMPI(QStringLiteral("01/10/2001"), message), QDate(2001, 10, 1));
  // `message` still held the warning of the previous call, so this also checks that the function
  // empties it when there is nothing to say.
  EXPECT_TRUE(message.isEmpty());
  EXPECT_EQ(DateAlignementAMPI(QStringLiteral("n'importe"), message), QDate(2001, 1, 1));
  EXPECT_TRUE(message.isEmpty());
  EXPECT_TRUE(BarreEtatVisible(QStringLiteral("oUi")));
  EXPECT_FALSE(BarreEtatVisible(QStringLiteral("10000")));
  // A value outside the accepted states gives -1, whether too large or negative, while an empty
  // setting counts as 0, the normal state.
  EXPECT_EQ(EtatInitial(QStringLiteral("3")), -1);
  EXPECT_EQ(EtatInitial(QStringLiteral("-1")), -1);
  EXPECT_EQ(EtatInitial(QStringLiteral("")), 0);
  EXPECT_EQ(EtatInitial(QStringLiteral("2")), 2);
}

}  // namespace

// A stored place from a larger or since-removed screen comes back inside the
// screen that exists.
TEST(PlaceRestauree, BorneeALEcranDisponible) {
  const QRect ecran(0, 0, 1280, 1000);
  struct Cas {
    QRect voulu, attendu;
  };
  const Cas cas[] = {
      {{100, 50, 800, 600}, {100, 50, 800, 600}},        // inside: unchanged
      {{2000, 1500, 800, 600}, {480, 400, 800, 600}},    // off to the right and below
      {{-3000, -200, 800, 600}, {0, 0, 800, 600}},       // a screen on the left, gone
      {{50, 50, 4000, 3000}, {0, 0, 1280, 1000}},        // larger than the screen
  };
  // The size is limited first and the corner next. For the second case the left edge can be at
  // most 1280 - 800 = 480 and the top 1000 - 600 = 400; in the last, the size shrinks to the whole
  // screen and only (0, 0) is left.
  for (const Cas& c : cas) EXPECT_EQ(BorneALEcran(c.voulu, ecran), c.attendu) << c.voulu.x() << "," << c.voulu.y();
  // A screen that starts at x = 1280, to the right of another. The limits follow the screen's own
  // origin, so 1300 is inside and stays.
  EXPECT_EQ(BorneALEcran({1300, 0, 100, 100}, {1280, 0, 1920, 1080}), QRect(1300, 0, 100, 100));
}

TEST(TraductionsQt, LesBoutonsStandardSontEnFrancais) {
  // The application object has to exist before translators are installed on it.
  velorand::shell::test::application();
  ASSERT_TRUE(ChargerTraductionsQt());
  // `translate` returns the source text when it finds no translation, so "Cancel" would come back
  // if the French file had not been loaded.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
}

// "Préparation des factures" opens the preparation window over the stored
// invoices, modal and owned by the main window; the toolbar's button too.
TEST_F(EssaiFenetrePrincipale, LEntreePreparationOuvreLaFenetreDePreparationEnModal) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  // One stored invoice dated today, so that the preparation window has exactly one row to list.
  // The date is bound through `valeurDate`, which leaves its form to the database layer.
  ctx->bases->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_TYPE_FSE, SDES_FSE_SIGNEE, "
                                      "SDES_DATFSE) VALUES ('DUPONT', 'E', -1, ?)"),
                       {ctx->bases->valeurDate(QDate::currentDate())});
  FrmMain& f = creer();
  f.ActiveMenus(true);
  QAction* entree = f.menu().entree(QStringLiteral("trSign"));
  ASSERT_TRUE(entree->isEnabled());
  // What was seen of the window, copied out because the window is closed before the checks run.
  // The defaults are failing values: if it never opens, `lignes` stays at -1 and the flags at
  // false.
  struct Vu {
    bool modale = false, proprietaire = false, sansScrutation = false;
    int lignes = -1;
    QString titre;
  };
  // The command blocks while the modal window is open, so the window can only be examined from a
  // timer that fires in its event loop. The search must therefore be queued before the command is
  // run.
  auto ouvrir = [&](const std::function<void()>& declencher) {
    // The window is looked for while the command runs, at most 50 times.
    auto vu = std::make_shared<Vu>();
    auto ouvertes = std::make_shared<int>(0);
    // The function reschedules itself, so it is held through a shared pointer but captures itself
    // weakly; a strong capture would form a cycle and never be freed. Each pending retry holds a
    // strong reference until it has run.
    auto chercher = std::make_shared<std::function<void(int)>>();
    *chercher = [vu, ouvertes, chercher = std::weak_ptr(chercher), &f, this](int essai) {
      auto* s = qobject_cast<transmission::SignFSE*>(QApplication::activeModalWidget());
      if (!s) {
        // The window may not be up at the first look. Retries come every 20 ms, about one second
        // in all, and then stop so that a window that never opens cannot keep the timer going.
        if (auto c = chercher.lock(); c && essai < 50) QTimer::singleShot(20, [c, essai] { (*c)(essai + 1); });
        return;
      }
      ++*ouvertes;
      *vu = {s->isModal(), s->parentWidget() == &f, !ctx->scrutation.scrutationcps && !ctx->scrutation.scrutationvitale,
             s->listeFS->rowCount(), s->windowTitle()};
      // Closing the window is what lets the blocked command return; without it the test would hang
      // here.
      s->close();
    };
    QTimer::singleShot(0, [c = *chercher] { c(0); });
    declencher();
    EXPECT_EQ(*ouvertes, 1);
    return *vu;
  };
  Vu vu = ouvrir([&] { entree->trigger(); });
  EXPECT_TRUE(vu.modale);
  EXPECT_TRUE(vu.proprietaire);
  EXPECT_EQ(vu.lignes, 1);
  EXPECT_TRUE(vu.titre.startsWith(QStringLiteral("Préparation des factures"))) << vu.titre.toStdString();
  // Card polling off while it is open, the care sheet's again once it is closed.
  EXPECT_TRUE(vu.sansScrutation);
  EXPECT_TRUE(ctx->scrutation.scrutationcps && ctx->scrutation.scrutationvitale);

  vu = ouvrir([&] { f.barres().bouton(0, QStringLiteral("lots"))->trigger(); });
  EXPECT_EQ(vu.lignes, 1);
  EXPECT_TRUE(boites.questions().empty());
}

namespace {

// The money windows' entries: the remittance opens only once a bank account
// is set; an entry chosen again brings its window forward.
TEST_F(EssaiFenetrePrincipale, LesFenetresArgentSOuvrentDepuisLeMenuGestion) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  FrmMain& f = creer();
  f.ActiveMenus(true);
  // `branche` is asked apart from the enabled state: `getatrecettes` is expected to pass here
  // although its wanted state is off in the default-settings test.
  for (const char* nom : {"gtiersarecevoir", "gstatactes", "getatrecettes", "gremiseenbanque"})
    EXPECT_TRUE(f.menu().branche(QString::fromLatin1(nom))) << nom;
  // Counts by object name, visible windows only, so a window closed but not yet deleted is not
  // taken for an open one.
  auto ouvertes = [](const char* nom) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(nom) && w->isVisible()) ++n;
    return n;
  };
  f.menu().entree(QStringLiteral("gremiseenbanque"))->trigger();
  EXPECT_EQ(ouvertes("selreb"), 0);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Aucune banque n'est paramétrée pour la remise.\r\n"
                                                        "Utiliser le menu paramétrage des tables pour en définir une."));
  ctx->bases->executer(QStringLiteral("INSERT INTO banquemedecin (codebanque, codeguichet, numerodecompte) VALUES "
                                      "('30004', '00001', '12345678901')"));
  f.menu().entree(QStringLiteral("gremiseenbanque"))->trigger();
  f.menu().entree(QStringLiteral("gtiersarecevoir"))->trigger();
  // Chosen a second time on purpose: the count of `ftiers` below must still be 1, the existing
  // window being reused.
  f.menu().entree(QStringLiteral("gtiersarecevoir"))->trigger();
  f.menu().entree(QStringLiteral("gstatactes"))->trigger();
  EXPECT_EQ(ouvertes("selreb"), 1);
  EXPECT_EQ(ouvertes("ftiers"), 1);
  EXPECT_EQ(ouvertes("fstatactes"), 1);
  EXPECT_EQ(boites.questions().size(), 1u);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (QStringList{"selreb", "ftiers", "fstatactes"}.contains(w->objectName())) w->close();
  // Deferred deletions wait for an event loop, and none is running at this level. Sending them by
  // hand destroys the closed windows now, while the bases and the context still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace {

// The printing road as a new user takes it: Transmission > "E&rreurs de
// Traitement" > "Imprimer la liste" asks for the printer first ("Annuler"
// prints nothing and says nothing); Gestion > Tiers payants > "&Tiers payants
// à recevoir" > "&Exporter la Liste" writes suivitiers.txt in the workspace.
TEST_F(EssaiFenetrePrincipale, LeCheminDImpressionDepuisLesMenus) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  FrmMain& f = creer();
  f.ActiveMenus(true);
  bool choixVu = false, listeVue = false;
  // Armed before the menu entry is triggered, because that call does not return until the error
  // list is closed. The list is found and driven from inside its own event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* e = qobject_cast<transmission::boites::ErreursTrans*>(w);
      if (!e || !e->isVisible()) continue;
      listeVue = true;
      // The same device one level deeper: the printer choice blocks the click on `bimprimer`, so
      // the timer that will cancel it must be queued before that click.
      QTimer::singleShot(0, [&] {
        for (QWidget* c : QApplication::topLevelWidgets())
          if (auto* choix = qobject_cast<printing::FrmChoixImprimante*>(c); choix && choix->isVisible()) {
            choixVu = true;
            choix->Command2->click();
          }
      });
      e->bimprimer->click();
      e->close();
    }
  });
  f.menu().entree(QStringLiteral("trErrTrans"))->trigger();
  // Without these two flags the test would pass even if neither window had appeared, since the
  // timers simply do nothing when they find no match.
  EXPECT_TRUE(listeVue);
  EXPECT_TRUE(choixVu);
  EXPECT_TRUE(boites.questions().empty());

  f.menu().entree(QStringLiteral("gtiersarecevoir"))->trigger();
  QWidget* tiers = nullptr;
  // This window is not modal: `trigger` has already returned, so it can be looked up directly with
  // no timer.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("ftiers") && w->isVisible()) tiers = w;
  ASSERT_NE(tiers, nullptr);
  QPushButton* exporter = nullptr;
  // The button is found by its caption. `text()` keeps the "&" that marks the shortcut letter, so
  // it must be part of the string compared.
  for (QPushButton* b : tiers->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("&Exporter la Liste")) exporter = b;
  ASSERT_NE(exporter, nullptr);
  exporter->click();
  QFile fichier(QString::fromStdString(ws.path("suivitiers.txt")));
  ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
  const QByteArray contenu = fichier.readAll();
  EXPECT_TRUE(contenu.contains("Suivi des Tiers payants"));
  EXPECT_TRUE(contenu.endsWith("\r\n"));
  tiers->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace {

// At 1024 pixels a long status line stays in its pane, wrapped, whole: the
// date and the time beside it stay whole and apart.
TEST_F(EssaiFenetrePrincipale, UneLongueLigneDEtatLaisseLaDateEtLHeure) {
  FrmMain& f = creer();
  f.resize(1024, 768);
  f.show();
  const QString ligne = QStringLiteral(
      "Feuille de soins non enregistrée : vous avez répondu Non à la question sur le tiers payant de la part "
      "complémentaire ; cochez « Comp./Mut. » ou décochez-le, puis enregistrez à nouveau la feuille de soins");
  f.barreEtat().annoncer(ligne);
  // The long text changes the layout. Pending events are processed first so that the geometries
  // read below are the final ones.
  QApplication::processEvents();
  QList<QLabel*> panneaux;
  for (QLabel* l : f.statusBar()->findChildren<QLabel*>())
    if (l->isVisible()) panneaux << l;
  // Exactly three visible labels are expected: the status line, the date and the time. Hidden
  // labels are left out, since their geometry means nothing.
  ASSERT_EQ(panneaux.size(), 3);
  QLabel* etat = nullptr;
  for (QLabel* l : panneaux)
    if (l->text() == ligne) etat = l;
  ASSERT_NE(etat, nullptr);
  for (QLabel* l : panneaux) {
    if (l == etat) continue;
    EXPECT_FALSE(l->geometry().intersects(etat->geometry())) << l->text().toStdString();
    // The full width of the text must fit inside the label's contents, which proves that the date
    // and the time are not cut, beyond merely not being overlapped.
    EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
  }
  // The wrapped text is measured at the pane's actual width. The rectangle returned may be taller
  // than the one passed in, and comparing the two heights reveals a line that would be cut off.
  const QRect texte = etat->fontMetrics().boundingRect(etat->contentsRect(), Qt::TextWordWrap, ligne);
  EXPECT_LE(texte.height(), etat->contentsRect().height());
  EXPECT_LE(etat->geometry().right(), f.width());
}

}  // namespace
