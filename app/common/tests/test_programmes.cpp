/*
 * Exercises starting, finding and closing programs and windows against real child processes, real
 * Qt windows and files in a temporary workspace. Tests that need an application context build a
 * Fixture, whose scripted dialogs record each message box so that its text and the number of boxes
 * can be checked. Programs go through the context's programmesLances, which is what lets a test
 * tell the processes the code started from others of the same name. The remaining tests call pure
 * text functions from tables of cases, or point the desktop lookup at folders of their own.
 */
#include <gtest/gtest.h>

#include "common/bureau_qt.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/programmes.h"
#include "common/tests/texte_chemin.h"
#include "velorand/ini.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrlQuery>

#include <filesystem>


using namespace velorand;
using velorand::testing::TempWorkspace;
namespace fs = std::filesystem;

namespace {

// Built on the first call and kept until the process ends, since Qt allows one application object
// at a time. QApplication holds on to argc and argv by reference, so both are static too.
QApplication& application() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom};
  static QApplication app(argc, argv);
  return app;
}

// Waits (at most 5 s) for a condition.
bool attendreQue(const std::function<bool()>& condition) {
  // The condition is tested before the deadline, so one that already holds returns at once, and it
  // gets a last test after the final sleep. The sleep blocks the thread without running Qt's event
  // loop, so a condition that waits for a queued Qt event would time out.
  QDeadlineTimer limite(5000);
  while (!condition()) {
    if (limite.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

// Whether the process still runs (a zombie counts as ended).
bool vivant(qint64 pid) {
  QFile fichier(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!fichier.open(QIODevice::ReadOnly)) return false;
  const QByteArray t = fichier.readAll();
  // The program name stands in parentheses and may itself contain one, hence the search from the
  // end. In "123 (sleep) S 1" the last ')' is at index 10 and the state letter at 12.
  const qsizetype fin = t.lastIndexOf(')');
  return fin > 0 && fin + 2 < t.size() && t[fin + 2] != 'Z' && t[fin + 2] != 'X';
}

// The references are initialised from essai, so essai must stay declared before them. The
// destructor ends programs still listed while the context exists, so a failed assertion does not
// leave a "sleep" running.
struct Fixture {
  velorand::testing::ContexteEssai essai;
  const TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ~Fixture() {
    for (qint64 pid : ctx.programmesLances.Chercher("")) ctx.programmesLances.Terminer(pid);
  }
};

}  // namespace

// The program it started is closed; a "sleep" that the test started itself, of the same name, is untouched.
TEST(Programmes, NeFermeQueLesProgrammesQuIlALances) {
  Fixture f;
  QProcess autre;
  autre.start("/bin/sleep", {"60"});
  ASSERT_TRUE(autre.waitForStarted(5000));

  // No window bears this title, so the call really starts the program; FenetresPropres shows the
  // other case, where a matching window is found and nothing starts.
  LanceProgramme(f.ctx, {"/bin/sleep", {"60"}}, "aucune fenêtre de ce titre", false, 1);
  const QList<qint64> lances = f.ctx.programmesLances.Chercher("sleep");
  // Two "sleep" processes run now, yet one is listed: the search covers what the context started,
  // not the system's process table.
  ASSERT_EQ(lances.size(), 1);
  const qint64 pid = lances[0];
  EXPECT_NE(pid, autre.processId());
  EXPECT_TRUE(vivant(pid));

  // The box count of 1 checked further down also proves that this message was never shown.
  FermeProgramme(f.ctx, "cat.exe", {}, "jamais montré");  // nothing of that name was started
  EXPECT_TRUE(vivant(pid));
  // The name matches "/bin/sleep" although its case differs and it carries ".exe".
  FermeProgramme(f.ctx, "SLEEP.exe", {}, "Le programme a été fermé.");
  // The process may take a moment to end, so its state is polled rather than read once.
  EXPECT_TRUE(attendreQue([&] { return !vivant(pid); }));
  EXPECT_FALSE(f.ctx.programmesLances.EnCours(pid));
  EXPECT_TRUE(vivant(autre.processId()));
  EXPECT_EQ(autre.state(), QProcess::Running);
  ASSERT_EQ(f.boites.questions().size(), 1u);
  EXPECT_EQ(f.boites.questions()[0].texte, "Le programme a été fermé.");
  EXPECT_EQ(f.boites.questions()[0].icone, Dialogues::Icone::Information);

  // Closing again finds nothing and says nothing.
  FermeProgramme(f.ctx, "sleep.exe", {}, "Le programme a été fermé.");
  EXPECT_EQ(f.boites.questions().size(), 1u);
  // The Fixture does not know this process, so the test has to end it and wait for it itself.
  autre.kill();
  autre.waitForFinished(5000);
}

// Arguments reach the program as they are (no shell), in its own folder when asked.
TEST(Programmes, DemarreDansSonDossierSansShell) {
  Fixture f;
  fs::create_directories(f.ws.path("outils"));
  // The copy gives the program a folder inside the workspace, where the file it creates can be
  // looked for.
  fs::copy_file("/usr/bin/touch", f.ws.path("outils/touch"));
  // A shell would split this at the spaces, the semicolon and the pipe and run the part in $( ).
  // Only if it arrives whole as one argument does touch create a single file with exactly this
  // name, and as the name has no folder, the file lands in the working directory.
  const QString argument = "a b;$(rm -rf x)|*";
  LanceProgramme(f.ctx, {q(f.ws.path("outils/touch")), {argument}}, "", true, 1);
  EXPECT_TRUE(attendreQue([&] { return fs::exists(f.ws.path("outils/") + argument.toStdString()); }));
  EXPECT_TRUE(f.boites.questions().empty());

  // A program that is not there: the warning box, nothing started.
  LanceProgramme(f.ctx, {q(f.ws.path("outils/absent")), {}}, "", false, 1);
  ASSERT_EQ(f.boites.questions().size(), 1u);
  EXPECT_EQ(f.boites.questions()[0].titre, "Attention");
  EXPECT_EQ(f.boites.questions()[0].texte, "Une erreur s'est produite.\r\nChargement de " +
                                               q(f.ws.path("outils/absent")) + " annulée.");
  EXPECT_EQ(f.boites.questions()[0].icone, Dialogues::Icone::Exclamation);
  // An empty command does nothing.
  LanceProgramme(f.ctx, {" ", {}}, "", false, 1);
  // Still the one box from the missing program above.
  EXPECT_EQ(f.boites.questions().size(), 1u);
}

// The window list is the application's own windows; a window already open is brought back instead of starting.
TEST(Programmes, FenetresPropres) {
  // Must come before the first widget: Qt aborts when a QWidget is built without a QApplication.
  application();
  Fixture f;
  BureauQt bureau;
  f.ctx.bureau = &bureau;
  QWidget patients;
  patients.setObjectName(QStringLiteral("essaiPatients"));
  patients.setWindowTitle("Velorand - Patients");
  patients.show();
  QDialog options;
  options.setObjectName(QStringLiteral("essaiOptions"));
  options.setWindowTitle("Options");
  options.show();

  // Entry 0 holds a summary line and the windows follow from 1, so n windows make a list of n + 1
  // entries. At least 2 are expected rather than exactly 2, as the application may have other
  // windows.
  const int n = ChargerListeTaches(f.ctx);
  ASSERT_GE(n, 2);
  ASSERT_EQ(f.ctx.ou32_TabTaskList.size(), n + 1);
  EXPECT_EQ(f.ctx.ou32_TabTaskList[0].titre,
            QStringLiteral("La liste des taches a été chargée de ou32_TabTaskList(1) à ou32_TabTaskList(%1)").arg(n));
  bool vuPatients = false, vuOptions = false;
  // Skips the summary in entry 0. The class recorded for a window is its Qt class name.
  for (const TacheFenetre& t : f.ctx.ou32_TabTaskList.mid(1)) {
    vuPatients |= t.titre == "Velorand - Patients" && t.classe == "QWidget";
    vuOptions |= t.titre == "Options" && t.classe == "QDialog";
  }
  EXPECT_TRUE(vuPatients);
  EXPECT_TRUE(vuOptions);

  // A hidden window still counts as open. Part of its title, "Patients" for "Velorand - Patients",
  // is enough for LanceProgramme to find it; it comes back maximised with 3 as the last argument,
  // and no "sleep" is started.
  patients.hide();
  LanceProgramme(f.ctx, {"/bin/sleep", {"60"}}, "Patients", false, 3);
  EXPECT_TRUE(patients.isVisible());
  EXPECT_TRUE(patients.isMaximized());
  EXPECT_TRUE(f.ctx.programmesLances.Chercher("sleep").isEmpty());

  FermeProgramme(f.ctx, "Option", {}, "");  // the title must match exactly
  EXPECT_TRUE(options.isVisible());
  FermeProgramme(f.ctx, "Options", {}, "");
  EXPECT_FALSE(options.isVisible());
}

// Text before the first marker is dropped, then class and title alternate, each closed by a
// marker. "<#F>c1<#F>t1<#F>c2<#F>" therefore gives one window, since c2 has no title after it.
// Spaces inside a field are kept, and three markers in a row make one window with an empty class
// and title.
TEST(Programmes, TamponDeListeDesFenetres) {
  struct {
    QString tampon;
    QList<std::pair<QString, QString>> fenetres;  // class, title
  } cas[] = {{"<#F>c1<#F>t1<#F>c2<#F>t2<#F>", {{"c1", "t1"}, {"c2", "t2"}}},
             {"<#F>c1<#F>t1<#F>c2<#F>", {{"c1", "t1"}}},
             {"<#F>", {}},
             {"bruit<#F>c1<#F> t1 <#F>", {{"c1", " t1 "}}},
             {"<#F><#F><#F>", {{"", ""}}}};
  for (const auto& c : cas) {
    const QList<TacheFenetre> l = ListeTachesDepuisTampon(c.tampon);
    // The extra entry is the summary, present even when the buffer names no window; this must hold
    // before l[i + 1] is read below.
    ASSERT_EQ(l.size(), c.fenetres.size() + 1) << c.tampon.toStdString();
    for (qsizetype i = 0; i < c.fenetres.size(); ++i) {
      EXPECT_EQ(l[i + 1].classe, c.fenetres[i].first);
      EXPECT_EQ(l[i + 1].titre, c.fenetres[i].second);
    }
    // The summary ends with the index of the last window: (2) for two windows, (0) for none.
    EXPECT_TRUE(l[0].titre.endsWith(QStringLiteral("ou32_TabTaskList(%1)").arg(c.fenetres.size())));
  }
  // Without any window source the list stays as it was and gives 0.
  Fixture f;
  // A marker entry, to show that the list is neither cleared nor given a summary.
  f.ctx.ou32_TabTaskList = {{"avant", "avant"}};
  EXPECT_EQ(ChargerListeTaches(f.ctx), 0);
  EXPECT_EQ(f.ctx.ou32_TabTaskList.size(), 1);
  EXPECT_EQ(f.ctx.ou32_TabTaskList[0].titre, "avant");
}

TEST(Programmes, ExecuteFichierMessages) {
  // With no program name, its place in the text stays empty, which explains the two spaces before
  // the path expected below.
  const auto b31 = MessageExecuteFichier(31, "", "/tmp/x.abc");
  ASSERT_TRUE(b31);
  EXPECT_EQ(b31->titre, "Attention  Erreur n° 31");
  EXPECT_EQ(b31->texte, "Erreur lors du shell de  /tmp/x.abc !\r\nCes deux fichiers ne sont pas associés.");
  const auto b5 = MessageExecuteFichier(5, "p", "f");
  ASSERT_TRUE(b5);
  EXPECT_EQ(b5->texte, "Erreur lors du shell de p f !");
  EXPECT_EQ(MessageExecuteFichier(10, "p", "f")->texte, "Erreur lors du shell de p f !\r\nMauvaise version de windows ");
  // For these codes the result holds no message, so a caller has to test it before reading the
  // text or title.
  for (int sansBoite : {1, 4, 7, 9, 17, 18, 22, 30, 32, 42}) EXPECT_FALSE(MessageExecuteFichier(sansBoite, "p", "f"));

  Fixture f;
  // The return value is the error number also shown in the box title; results above 31 mean
  // success.
  EXPECT_EQ(ExecuteFichier(f.ctx, q(f.ws.path("absent")), "doc.txt"), 2);
  ASSERT_EQ(f.boites.questions().size(), 1u);
  EXPECT_EQ(f.boites.questions()[0].titre, "Attention  Erreur n° 2");
  EXPECT_EQ(f.boites.questions()[0].icone, Dialogues::Icone::Critique);
  EXPECT_EQ(ExecuteFichier(f.ctx, "", q(f.ws.path("absent.pdf"))), 2);
  // A document with no desktop to open it.
  velorand::testing::writeFile(f.ws.path("doc.rtf"), "{\\rtf1}");
  EXPECT_EQ(ExecuteFichier(f.ctx, "", q(f.ws.path("doc.rtf"))), 31);
  // One box each for the missing program, the missing document and the document without an
  // associated program.
  EXPECT_EQ(f.boites.questions().size(), 3u);
  // Naming the program makes an association unnecessary, so the same document now succeeds and
  // adds no box.
  EXPECT_GT(ExecuteFichier(f.ctx, "/bin/true", q(f.ws.path("doc.rtf"))), 31);
  EXPECT_EQ(f.boites.questions().size(), 3u);
}

// The command is cut to its first word, leading spaces dropped, and the folder of that word is
// returned, with either kind of slash. A word without a folder is returned as it is: "app.exe"
// gives "app.exe".
TEST(Programmes, MotDeCommandeEtDossier) {
  struct {
    QString commande, mot, dossier;
  } cas[] = {{"  C:\\Prog\\app.exe /x", "C:\\Prog\\app.exe", "C:\\Prog"},
             {"\\\\serveur\\outils\\maj.exe", "\\\\serveur\\outils\\maj.exe", "\\\\serveur\\outils"},
             {"app.exe", "app.exe", "app.exe"},
             {"/opt/velorand/bin/vlmaint --auto", "/opt/velorand/bin/vlmaint", "/opt/velorand/bin"}};
  for (const auto& c : cas) {
    // A copy, because the call shortens the string it is given.
    QString commande = c.commande;
    EXPECT_EQ(ChangeRepertoireCourant(commande), c.dossier) << c.commande.toStdString();
    EXPECT_EQ(commande, c.mot);
  }
}

TEST(Programmes, LAdresseDeCarteEstEncodee) {
  // Left unencoded, '&' would start a second query item and '#' a fragment, each cutting the
  // address short; the checks below cover both.
  const QString adresse = "12 rue d'Artois & fils+co #3 é?x=1";
  const QUrl url = AdressePlan(adresse);
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(QUrlQuery(url).queryItemValue("query", QUrl::FullyDecoded), adresse);
  EXPECT_EQ(QUrlQuery(url).queryItems().size(), 1);
  EXPECT_TRUE(url.fragment().isEmpty());
  EXPECT_FALSE(url.toEncoded().contains(' '));
}

TEST(Programmes, Simulateur) {
  Fixture f;
  // One INI value holds the program and its arguments, so LanceSimulateur has to separate
  // "/bin/sleep" from "30".
  ini::writeString(f.ctx.fichierinilocal.toStdString(), "simulateur", "program", "/bin/sleep 30");
  LanceSimulateur(f.ctx);
  const QList<qint64> pids = f.ctx.programmesLances.Chercher("sleep");
  ASSERT_EQ(pids.size(), 1);
  EXPECT_TRUE(f.ctx.programmesLances.Terminer(pids[0]));

  ini::writeString(f.ctx.fichierinilocal.toStdString(), "simulateur", "program", f.ws.path("absent") + " -x");
  try {
    // A missing simulator raises an Erreur, whereas LanceProgramme reports a missing program in a
    // box.
    LanceSimulateur(f.ctx);
    ADD_FAILURE() << "no error for a missing simulator";
  } catch (const Erreur& e) {
    EXPECT_EQ(e.numero(), 53);
  }
}

// Whether the desktop names a program for a document's type, read from the
// XDG folders: none; a desktop entry for RTF; an association list that
// names one, or that only removes one.
TEST(Programmes, ProgrammePourLeTypeDuDocument) {
  TempWorkspace ws;
  // The environment belongs to the whole process, so the values are saved here and put back at the
  // end; later tests would otherwise look into a deleted workspace.
  const QByteArray sauves[] = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS"), qgetenv("XDG_CONFIG_HOME"),
                               qgetenv("XDG_CONFIG_DIRS")};
  const char* variables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
  const char* dossiers[] = {"home/share", "usr/share", "home/config", "etc/xdg"};
  // User and system folders are all redirected, so programs installed on the machine cannot change
  // the answers.
  for (int i = 0; i < 4; ++i) {
    fs::create_directories(ws.path(std::string(dossiers[i]) + "/applications"));
    qputenv(variables[i], QByteArray::fromStdString(ws.path(dossiers[i])));
  }
  BureauQt bureau;
  const QString recu = QString::fromStdString(ws.path("recu.rtf"));
  EXPECT_FALSE(bureau.ProgrammePour(recu));
  velorand::testing::writeFile(ws.path("home/config/mimeapps.list"),
                               "[Removed Associations]\napplication/rtf=writer.desktop;\n");
  EXPECT_FALSE(bureau.ProgrammePour(recu));
  // The type stands second in MimeType, so the whole list has to be searched.
  velorand::testing::writeFile(ws.path("usr/share/applications/writer.desktop"),
                               "[Desktop Entry]\nName=Writer\nExec=writer %U\nMimeType=text/plain;application/rtf;\n");
  EXPECT_TRUE(bureau.ProgrammePour(recu));
  EXPECT_FALSE(bureau.ProgrammePour(QString::fromStdString(ws.path("plan.xyzinconnu"))));
  // With the desktop entry gone, only the association list can give the answer; being named there
  // is enough, even though the entry's file no longer exists.
  fs::remove(ws.path("usr/share/applications/writer.desktop"));
  velorand::testing::writeFile(ws.path("home/config/mimeapps.list"),
                               "[Default Applications]\ntext/rtf=writer.desktop;\n");
  EXPECT_TRUE(bureau.ProgrammePour(recu)) << "text/rtf is the same type";
  for (int i = 0; i < 4; ++i) {
    // qgetenv gives a null array for a variable that was not set; it is unset again rather than
    // left defined but empty.
    if (sauves[i].isNull())
      qunsetenv(variables[i]);
    else
      qputenv(variables[i], sauves[i]);
  }
}
