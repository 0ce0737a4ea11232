// The reference tables from the main window, tried as a new user would:
// Paramètres › Codes prestations › "Importation base de référence" (the
// workspace's reference base copied into prestations), then "Mise à jour
// Codes prestations (T1)" showing the copied rows.
#include "fenetre_principale_test.h"

#include "data/tests/bases_test.h"
#include "settings/fenetres/frmpartab.h"
#include "settings/fenetres/majref.h"
#include "velorand/utf8_qt.h"

#include <QPushButton>
#include <QTimer>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class MenuReferences : public FenetreTest {
 protected:
  MenuReferences() {
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    ecrire("general", "basefactu", QString::fromStdString(ws.path("bd/sesam32.mdb")));
  }
};

TEST_F(MenuReferences, ImportationPuisEditionDesCodesPrestations) {
  ASSERT_TRUE(data::CreerBaseReference(ctx->espace.chemin(N("ref\\radid32iv.mdb")), true));
  ctx->bases->executer(N("delete from prestations"));
  FrmMain& f = creer();
  ASSERT_TRUE(f.menu().entree(N("majrefcp"))->isEnabled());
  // Start, once the form is the modal window (tried for a bounded while).
  auto essais = std::make_shared<int>(0);
  auto demarrer = std::make_shared<std::function<void()>>();
  bool ouvert = false;
  *demarrer = [&ouvert, essais, demarrer] {
    auto* m = dynamic_cast<settings::FenetreMajref*>(QApplication::activeModalWidget());
    if (m == nullptr) {
      if (++*essais < 300) QTimer::singleShot(10, *demarrer);
      return;
    }
    ouvert = true;
    qobject_cast<QPushButton*>(m->controle("Command2"))->click();
  };
  QTimer::singleShot(0, *demarrer);
  f.menu().entree(N("majrefcp"))->trigger();
  ASSERT_TRUE(ouvert);
  ASSERT_FALSE(boites.questions().empty());
  EXPECT_EQ(boites.questions().back().texte,
            N("Vous devez redémarrer Velorand pour que les modifications soient prises en compte"));
  QSqlQuery q = ctx->bases->executer(N("select count(*) from prestations"));
  ASSERT_TRUE(q.next());
  const int copiees = q.value(0).toInt();
  EXPECT_GT(copiees, 0);
  q.finish();

  f.menu().entree(N("majcp"))->trigger();
  settings::FenetrePartab* t = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<settings::FenetrePartab*>(w); p && p->isVisible()) t = p;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->windowTitle(), N("Paramétrage table prestations"));
  while (t->modele().canFetchMore()) t->modele().fetchMore();
  EXPECT_EQ(t->modele().rowCount(), copiees);
  t->close();
}

}  // namespace
