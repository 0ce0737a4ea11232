// The personal act lists on a new demo workspace, reached through the main
// window as the program wires it (offscreen, the simulated reader): Fonction ›
// "&Liste des actes personnels" (F7) opens ListeActes and Escape leaves the
// line as it was; a right click on the first act box opens it over that line,
// a right click on a personal act takes it and the form binds the line;
// Paramètres › Tarifs personnels › "Paramétrage de la liste des actes
// personnels" opens paramListeActes.
#include "espace_demo.h"
#include "repondeur_pin.h"
#include "velorand_lancer.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmmain.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"
#include "velorand_application.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velorand;

QString N(const char* t) { return QString::fromUtf8(t); }

bool Attendre(const std::function<bool()>& fait, int secondes = 30) {
  QElapsedTimer t;
  t.start();
  while (!fait()) {
    if (t.elapsed() > secondes * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// Runs `reponse` once on the first modal window named `nom` while `action` runs.
bool Repondre(const QString& nom, const std::function<void()>& action, const std::function<void(QWidget*)>& reponse) {
  bool vu = false;
  QTimer guet;
  QObject::connect(&guet, &QTimer::timeout, [&] {
    QWidget* f = QApplication::activeModalWidget();
    if (!f || vu || f->objectName() != nom) return;
    vu = true;
    reponse(f);
  });
  guet.start(50);
  action();
  return vu;
}

TEST(ListeActesFenetre, MenuRightClickAndSettings) {
  velorand::testing::ApplicationTests();
  velorand::testing::TempWorkspace ws;
  essai::remplirEspaceDemo(ws);
  setenv("VELORAND_WORKSPACE", ws.root().c_str(), 1);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws.path("registre")));
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  velorand::testing::writeFile(ws.path("reponses.txt"), "pin=1234\nOk\nOk\nNon\n");
  auto script = std::make_unique<shell::ScriptReponses>(QString::fromStdString(ws.path("reponses.txt")));
  auto questions = [&] { return velorand::testing::readFile(ws.path("reponses.txt.journal")); };
  auto ctx = std::make_unique<ContexteApplication>(*script, QString::fromStdString(ws.root()));
  shell::BrancherCrochetsProgramme();
  essai::RepondeurPin repondeur;
  auto fenetres = std::make_unique<shell::FenetresProgramme>(*ctx, script.get());
  shell::ResultatDemarrage r = shell::Main(*ctx, *fenetres, ini, QStringLiteral(VELORAND_BIN_DIR "/velorand"));
  std::unique_ptr<shell::FenetrePrincipale> principale = std::move(r.fenetreprincipale);
  ASSERT_TRUE(principale) << r.code;
  auto* frm = dynamic_cast<shell::FrmMain*>(principale.get());
  ASSERT_NE(frm, nullptr);
  ASSERT_TRUE(Attendre([&] { return ctx->cartes.codeporteurvalide; }, 40)) << questions();

  // F7: the window over the line in entry; Escape is "&Annuler".
  QAction* f7 = frm->menu().entree(N("mnuActesPersos"));
  ASSERT_TRUE(f7 && f7->isEnabled() && f7->isVisible());
  EXPECT_EQ(f7->shortcut(), QKeySequence(Qt::Key_F7));
  ctx->feuille.saisiefse[0].prestasaisie = N("C");
  QString titre;
  EXPECT_TRUE(Repondre(N("ListeActes"), [&] { f7->trigger(); }, [&](QWidget* f) {
    titre = f->windowTitle();
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f, &echap);
  })) << questions();
  EXPECT_EQ(titre, N("Liste des actes personnels"));
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, N("C"));
  ctx->feuille.saisiefse[0].prestasaisie.clear();

  // The right button on the first act box: a personal act taken by the right button, the line bound.
  auto* feuille = fenetres->formsoin();
  ASSERT_NE(feuille, nullptr);
  QString pris;
  EXPECT_TRUE(Repondre(N("ListeActes"), [&] { feuille->controleur().cp_MouseDown(0, boutons::Droit); },
                       [&](QWidget* f) {
                         auto* onglets = f->findChild<QTabBar*>();
                         ASSERT_NE(onglets, nullptr);
                         emit onglets->tabBarClicked(0);
                         auto* g = f->findChild<QTableWidget*>(N("fgperso"));
                         ASSERT_NE(g, nullptr);
                         ASSERT_GT(g->rowCount(), 0);
                         pris = g->item(0, 1)->text();
                         const QPoint centre = g->visualItemRect(g->item(0, 1)).center();
                         QMouseEvent appui(QEvent::MouseButtonPress, centre, g->viewport()->mapToGlobal(centre),
                                           Qt::RightButton, Qt::RightButton, Qt::NoModifier);
                         QApplication::sendEvent(g->viewport(), &appui);
                       }))
      << questions();
  ASSERT_FALSE(pris.isEmpty()) << "the demo workspace lists no personal act";
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, pris);
  EXPECT_NE(ctx->feuille.saisiefse[0].prestfac[0], 0);

  // The list settings from the parameters menu.
  QAction* parametrage = frm->menu().entree(N("mnuparlistepreso"));
  ASSERT_TRUE(parametrage && parametrage->isEnabled());
  EXPECT_TRUE(Repondre(N("paramListeActes"), [&] { parametrage->trigger(); }, [&](QWidget* f) {
    QTimer::singleShot(0, f->findChild<QPushButton*>(N("Command1")), &QPushButton::click);
  })) << questions();
}

}  // namespace
