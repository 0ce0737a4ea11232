// The toolbars built from the options, their link buttons, and the
// clipboard commands of the toolbar and of the "Edition" menu.
#include "fenetre_principale_test.h"

#include "data/tests/bases_test.h"
#include "shell/reglages_principale.h"
#include "settings/fenetres/frmoptions.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QDeadlineTimer>
#include <QThread>
#include <QToolButton>

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

// Builds the main window over a test workspace and checks its two toolbars, their link buttons and
// the clipboard commands. Settings and INI files are written first, because construire() builds
// the bars from what it finds at that moment. The tests then reach buttons by bar number and key,
// bar 0 being the small one and bar 1 the large one, and act through clicks,
// tbToolBar_ButtonClick() or the menu. What the window does shows in its own state, in the
// recorded dialogs, in the clipboard or in the programs it has started.
class BarreOutils : public FenetreTest {
 protected:
  // InitBarreOutils() runs last, and a test that needs the bars built again can call it a second
  // time on the window returned.
  FrmMain& construire() {
    FrmMain& f = creer();
    f.ActiveMenus(false);
    f.InitBarreOutils();
    return f;
  }
};

// With opbouti at 0 neither bar shows, even though opboutigi is 1; with opbouti at 1, opboutigi
// picks the small bar (0) or the large one (1). The large bar has captions only in the row where
// all three options are 1: 0/1/1, 1/0/1 and 1/1/0 all leave iconText empty.
TEST_F(BarreOutils, LesOptionsChoisissentLaBarreVisibleEtSesLegendes) {
  struct Cas {
    const char* opbouti;
    const char* opboutigi;
    const char* opboutitx;
    bool petite, grande, texte;
  };
  for (const Cas& c : {Cas{"0", "1", "1", false, false, false}, Cas{"1", "0", "1", true, false, false},
                       Cas{"1", "1", "0", false, true, false}, Cas{"1", "1", "1", false, true, true}}) {
    ecrire("options", "opbouti", QString::fromLatin1(c.opbouti));
    ecrire("options", "opboutigi", QString::fromLatin1(c.opboutigi));
    ecrire("options", "opboutitx", QString::fromLatin1(c.opboutitx));
    FrmMain& f = construire();
    SCOPED_TRACE(std::string(c.opbouti) + c.opboutigi + c.opboutitx);
    // The window has not been shown, so isVisible() would be false for both bars; isVisibleTo()
    // tells whether a bar would appear once its window does.
    EXPECT_EQ(f.barres().barre(0)->isVisibleTo(&f), c.petite);
    EXPECT_EQ(f.barres().barre(1)->isVisibleTo(&f), c.grande);
    EXPECT_EQ(f.barres().bouton(1, QStringLiteral("vital"))->iconText(), c.texte ? QStringLiteral("Lire v.") : QString());
    // The tooltips do not follow the options: each bar keeps its own wording in all four rows.
    EXPECT_EQ(f.barres().bouton(1, QStringLiteral("vital"))->toolTip(), QStringLiteral("Lire carte Vitale (patient)"));
    EXPECT_EQ(f.barres().bouton(0, QStringLiteral("vital"))->toolTip(), QStringLiteral("Lire carte patient"));
  }
}

// Each caption is its own button's description, also once a saved
// arrangement has moved the buttons (every resize builds the toolbar again).
TEST_F(BarreOutils, LesLegendesSuiventLesBoutonsDUneDispositionEnregistree) {
  ecrire("options", "opbouti", QStringLiteral("1"));
  ecrire("options", "opboutigi", QStringLiteral("1"));
  ecrire("options", "opboutitx", QStringLiteral("1"));
  QStringList ordre;
  // A saved arrangement is the list of keys in bar order, with "-" for an entry that has no key.
  for (const BoutonBarre& d : BoutonsBarreOutils()) ordre.append(d.cle ? QString::fromLatin1(d.cle) : QStringLiteral("-"));
  ordre.swapItemsAt(1, 2);  // "cps" before "vital"
  {
    // The block ends the QSettings object, whose destructor writes pending changes, before the
    // window is built and reads the arrangement.
    std::unique_ptr<QSettings> reglages(OuvrirRegistreVelorand(ctx->espace));
    reglages->setValue(QStringLiteral("Toolbar/0"), ordre);
  }
  FrmMain& f = construire();
  // construire() has already built the bars once; this second build is the one that would give
  // captions to the wrong buttons if they were assigned by position.
  f.InitBarreOutils();
  // The key travels in the action's data(), so finding "cps" in position 1 proves that the saved
  // order was applied before the captions are compared.
  EXPECT_EQ(f.barres().barre(1)->actions().at(1)->data().toString(), QStringLiteral("cps"));
  for (const auto& [cle, legende] : {std::pair{"vital", "Lire v."}, {"cps", "Lire cps"}, {"CB", "Carte b."}})
    EXPECT_EQ(f.barres().bouton(1, QLatin1String(cle))->iconText(), QString::fromUtf8(legende)) << cle;
}

TEST_F(BarreOutils, LesOptionsDuMenuMontrentLaBarreChoisie) {
  FrmMain& f = construire();
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  EXPECT_FALSE(f.barres().barre(1)->isVisibleTo(&f));
  QAction* entree = f.menu().entree(QStringLiteral("mnuViewOptions"));
  ASSERT_NE(entree, nullptr);
  bool vu = false;
  // trigger() below does not return while the modal options form is open, so this timer is queued
  // first and fires inside the form's own event loop.
  QTimer::singleShot(0, [&] {
    auto* o = qobject_cast<settings::FrmOptions*>(QApplication::activeModalWidget());
    // Without the form nothing is clicked and vu stays false, which the ASSERT after trigger()
    // reports.
    if (!o) return;
    vu = true;
    // As the user does: the three boxes ticked in turn, then OK.
    for (const char* nom : {"opbouti", "opboutigi", "opboutitx"})
      if (auto* c = qobject_cast<QCheckBox*>(o->controle(QLatin1String(nom)))) c->click();
    o->cmdok->click();
  });
  entree->trigger();
  ASSERT_TRUE(vu);
  // The message announces that most changes wait for the next start, yet the toolbar is among
  // those that apply at once, as the two checks below show.
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("La plupart des modifications effectuées ne prendront effet "
                                                            "qu'au prochain démarrage de Velorand"));
  EXPECT_TRUE(f.barres().barre(1)->isVisibleTo(&f));
  EXPECT_EQ(f.barres().bouton(1, QStringLiteral("vital"))->iconText(), QStringLiteral("Lire v."));
}

// No option turns the bars on here, yet the link buttons still get their state: orvomed is enabled
// by the path in orvom32.ini, while lb2035 stays disabled because nothing sets its link. The file
// and liencartebancaire must be in place before construire().
TEST_F(BarreOutils, LesBoutonsDeLienSuiventLeursReglagesMemeCaches) {
  velorand::testing::writeFile(ws.path("etc/orvom32.ini"), "[path]\nmdb=c:\\orvomed\\base.mdb\n");
  ctx->parametres.liencartebancaire = 1;
  FrmMain& f = construire();
  EXPECT_FALSE(f.barres().barre(0)->isVisibleTo(&f));
  EXPECT_TRUE(f.barres().bouton(0, QStringLiteral("orvomed"))->isEnabled());
  EXPECT_FALSE(f.barres().bouton(1, QStringLiteral("lb2035"))->isEnabled());
  EXPECT_TRUE(f.menu().actifVoulu(QStringLiteral("mnuCB")));
  // A key is compared exactly: another case runs nothing.
  f.tbToolBar_ButtonClick(QStringLiteral("quitter"));
  // The count is 1 after "quitter" and still 1 after "QUITTER", so the second key matched no
  // command.
  EXPECT_EQ(fins, 1);
  f.tbToolBar_ButtonClick(QStringLiteral("QUITTER"));
  EXPECT_EQ(fins, 1);
}

// A toolbar program clicked while the copy it started still runs: none more
// is started, the status bar says it is open; once it has ended, a click starts it.
TEST_F(BarreOutils, UnProgrammeDeLaBarreNEstPasLanceDeuxFoisTantQuIlTourne) {
  struct Cas {
    const char* cle;        // also its folder, c:\<cle>
    const char* programme;  // its file name
    const char* chelb;      // the practitioner's accounting command line
  };
  // Orvomed by its default path; Lb2035 by the practitioner's command line,
  // started in its own folder with the line's arguments.
  for (const Cas& c : {Cas{"orvomed", "orvomed.exe", ""},
                       Cas{"lb2035", "lb2035.exe", "c:\\lb2035\\lb2035.exe /societe 2"}}) {
    SCOPED_TRACE(c.cle);
    const QString cle = QString::fromLatin1(c.cle);
    const QString programme = QString::fromLatin1(c.programme);
    velorand::testing::writeFile(ws.path("etc/orvom32.ini"), "[path]\nmdb=c:\\orvomed\\base.mdb\n");
    ecrire("general", "lienlb2035", QStringLiteral("1"));
    ecrire("options", "opbouti", QStringLiteral("1"));
    // The small bar is chosen because the test clicks the real widget on bar 0.
    ecrire("options", "opboutigi", QStringLiteral("0"));
    // It notes each start (its folder and arguments), then waits.
    const std::string lancements = ws.path(std::string("lancements-") + c.cle);
    const std::string dossier = ws.path(c.cle);
    const std::string exe = dossier + "/" + c.programme;
    std::filesystem::create_directories(dossier);
    // pwd -P gives the folder with symbolic links resolved, which is why it is compared with
    // canonical() below. exec replaces the shell by sleep, so the process the program started is
    // the one that waits, and ending it leaves no child behind.
    velorand::testing::writeFile(exe, "#!/bin/sh\necho \"$(pwd -P) $*\" >> '" + lancements + "'\nexec sleep 60\n");
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    // The workspace is shared by both passes, so the row inserted by the first one is removed
    // before the second inserts its own.
    ctx->bases->executer(QStringLiteral("delete from praticien where IdPS = 3"));
    ctx->bases->executer(QStringLiteral("insert into praticien (IdPS, nomps, chelb) values (3, 'DEMOLIBRE', ?)"),
                         {QString::fromLatin1(c.chelb)});
    ctx->cartes.praticien.idpscourant = 3;
    // The destructor also runs when an ASSERT leaves the test early, so the sleeping scripts do
    // not outlive the pass that started them.
    struct Fin {
      ProgrammesLances& p;
      ~Fin() {
        for (qint64 pid : p.Chercher(QString())) p.Terminer(pid);
      }
    } fin{ctx->programmesLances};
    FrmMain& f = construire();
    f.ActiveMenus(true);
    f.show();
    auto* bouton = qobject_cast<QToolButton*>(f.barres().barre(0)->widgetForAction(f.barres().bouton(0, cle)));
    ASSERT_NE(bouton, nullptr);
    // click() does nothing on a disabled button, so without this check a missing start could be
    // blamed on the launch itself.
    ASSERT_TRUE(bouton->isEnabled());
    // Each start appends one line, so the newlines count the starts.
    auto departs = [&] {
      const std::string t = velorand::testing::readFile(lancements);
      return std::count(t.begin(), t.end(), '\n');
    };
    // The script writes its line some time after the click, hence the polling, for ten seconds at
    // most. The result is an equality, so one start too many fails as well as one too few.
    auto attendreDeparts = [&](long n) {
      QDeadlineTimer limite(10000);
      while (departs() < n && !limite.hasExpired()) QThread::msleep(20);
      return departs() == n;
    };
    const std::size_t questions = boites.questions().size();
    bouton->click();
    ASSERT_TRUE(attendreDeparts(1));
    if (cle == QLatin1String("lb2035")) {
      EXPECT_EQ(velorand::testing::readFile(lancements),
                std::filesystem::canonical(dossier).string() + " /societe 2\n");
    }
    const QList<qint64> lances = ctx->programmesLances.Chercher(programme);
    ASSERT_EQ(lances.size(), 1);
    bouton->click();
    // The same process list as before the click shows that the running copy was kept and no other
    // was added.
    EXPECT_EQ(ctx->programmesLances.Chercher(programme), lances);
    EXPECT_EQ(f.barreEtat().texte(0),
              QStringLiteral("Le programme %1 est déjà ouvert : utilisez sa fenêtre.").arg(programme));
    EXPECT_EQ(boites.questions().size(), questions);
    ASSERT_TRUE(ctx->programmesLances.Terminer(lances[0]));
    bouton->click();
    EXPECT_TRUE(attendreDeparts(2));
    // The count goes 1, 1, 2 over the three clicks: a line written by the refused click would have
    // made it 3.
    EXPECT_EQ(departs(), 2);
  }
}

TEST_F(BarreOutils, LePressePapiersDeLaBarreNAgitQueSurLesZonesDeTexte) {
  FrmMain& f = construire();
  auto* page = new QWidget;
  auto* texte = new QLineEdit(QStringLiteral("bonjour monde"), page);
  auto* case_ = new QCheckBox(QStringLiteral("x"), page);
  auto* l = new QVBoxLayout(page);
  l->addWidget(texte);
  l->addWidget(case_);
  QMdiSubWindow* fille = f.zoneDocuments()->addSubWindow(page);
  f.show();
  fille->show();
  f.zoneDocuments()->setActiveSubWindow(fille);
  QClipboard* pp = QApplication::clipboard();

  // The marker text would be replaced if "copier" acted while the check box has the focus.
  pp->setText(QStringLiteral("avant"));
  case_->setFocus();
  f.tbToolBar_ButtonClick(QStringLiteral("copier"));
  EXPECT_EQ(pp->text(), QStringLiteral("avant"));

  texte->setFocus();
  // The first seven characters are "bonjour", so the cut leaves " monde" with its leading space.
  texte->setSelection(0, 7);
  f.tbToolBar_ButtonClick(QStringLiteral("couper"));
  EXPECT_EQ(pp->text(), QStringLiteral("bonjour"));
  EXPECT_EQ(texte->text(), QStringLiteral(" monde"));
  // Selects "monde" after the space; pasting an empty clipboard then leaves the space alone.
  texte->setSelection(1, 5);
  pp->clear();
  f.tbToolBar_ButtonClick(QStringLiteral("coller"));  // no text: the selection is deleted
  EXPECT_EQ(texte->text(), QStringLiteral(" "));

  // The menu entries act on the focused control of the active window.
  f.activateWindow();
  Ceder(10);
  texte->setFocus();
  texte->setText(QStringLiteral("abc"));
  texte->selectAll();
  f.nenuclpb_Click(0);
  EXPECT_EQ(pp->text(), QStringLiteral("abc"));
  // Moving the cursor to the end drops the selection; with "abc" still selected, the paste would
  // replace it and the text would stay "abc".
  texte->setCursorPosition(3);
  f.nenuclpb_Click(2);
  EXPECT_EQ(texte->text(), QStringLiteral("abcabc"));
}

}  // namespace
