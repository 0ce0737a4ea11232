// The road as a new user takes it: Fichier › "P&raticiens", Paramètres ›
// "&Appareils de radiologie/scanner/IRM..." and Outils › "Rechercher un
// correspondant SESAM-VITALE" open their windows on a new workspace's base.
#include "fenetre_principale_test.h"

#include "common/tests/modal_scripte.h"
#include "data/tests/bases_test.h"
#include "records/fenetres/praticiens_qt.h"

#include <QWidget>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

// Drives three menu entries on a freshly opened test base and checks that each shows its window.
// Two of the windows are modal, so the action that reads the title and closes them is handed over
// before the menu entry is triggered. The appliances window is modeless and is looked up after the
// trigger has returned.
class MenuPraticiens : public FenetreTest {};

TEST_F(MenuPraticiens, LesTroisEntreesOuvrentLeursFenetres) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  FrmMain& f = creer();
  for (const char* nom : {"gprati", "apprad", "mnurechsv"}) {
    EXPECT_TRUE(f.menu().branche(QString::fromLatin1(nom))) << nom;
    ASSERT_TRUE(f.menu().entree(QString::fromLatin1(nom))->isEnabled()) << nom;
  }
  QString vu;
  velorand::test::jouerModal({[&](QWidget* w) {
    vu = w->windowTitle();
    static_cast<QDialog*>(w)->reject();
  }});
  f.menu().entree(QStringLiteral("gprati"))->trigger();
  EXPECT_EQ(vu, QStringLiteral("Gestion des praticiens"));

  f.menu().entree(QStringLiteral("apprad"))->trigger();
  records::FenetreFapprad* appareils = nullptr;
  // A modeless window leaves no modal widget to query, so the top-level widgets are scanned. The
  // visibility test keeps a hidden instance from counting as opened.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* a = dynamic_cast<records::FenetreFapprad*>(w); a && a->isVisible()) appareils = a;
  ASSERT_NE(appareils, nullptr);
  EXPECT_FALSE(appareils->isModal());
  appareils->close();

  // Emptied so that the title read from the previous window cannot satisfy the next check.
  vu.clear();
  velorand::test::jouerModal({[&](QWidget* w) {
    vu = w->windowTitle();
    static_cast<QDialog*>(w)->reject();
  }});
  f.menu().entree(QStringLiteral("mnurechsv"))->trigger();
  EXPECT_EQ(vu, QStringLiteral("Annuaire des correspondants SESAM-VITALE"));
  // The last box must be the SESAM-Vitale usage notice; only its beginning is compared.
  ASSERT_FALSE(boites.questions().empty());
  EXPECT_TRUE(boites.questions().back().texte.startsWith(
      QStringLiteral("Cette base de données ne peut être utilisée que dans le cadre de SESAM-Vitale.\r\n")));
}

}  // namespace
