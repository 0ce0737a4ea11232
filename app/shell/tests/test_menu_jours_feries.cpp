// Paramètres › Tables Diverses › Jours Fériés from the main window of a new
// workspace: the public holidays window, where a practice adds its own
// holiday, kept in the table the holiday test reads.
#include "fenetre_principale_test.h"

#include "data/tests/bases_test.h"
#include "velorand/utf8_qt.h"

#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class MenuJoursFeries : public FenetreTest {
 protected:
  MenuJoursFeries() { ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root())); }
};

TEST_F(MenuJoursFeries, LEntreeOuvreLaTableDesJoursFeries) {
  FrmMain& f = creer();
  QAction* entree = f.menu().entree(N("jourferie"));
  ASSERT_NE(entree, nullptr);
  EXPECT_TRUE(f.menu().branche(N("jourferie")));
  EXPECT_TRUE(entree->isEnabled());
  QString titre;
  QStringList lignes;
  int essais = 0;
  std::function<void()> piloter = [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || d->objectName() != QLatin1String("fjourferie")) {
      if (++essais < 300) QTimer::singleShot(10, piloter);
      return;
    }
    titre = d->windowTitle();
    // The practice's own holiday: typed, added, listed.
    d->findChild<QLineEdit*>(N("Text1"))->setText(N("17/06/2026"));
    d->findChild<QPushButton*>(N("Command4"))->click();
    auto* liste = d->findChild<QListWidget*>(N("List1"));
    for (int i = 0; i < liste->count(); ++i) lignes << liste->item(i)->text();
    d->findChild<QPushButton*>(N("Command3"))->click();
  };
  QTimer::singleShot(0, piloter);
  entree->trigger();
  EXPECT_EQ(titre, N("Paramétrage des jours fériés"));
  EXPECT_TRUE(lignes.contains(N("17/06/2026"))) << lignes.join(u' ').toStdString();
  EXPECT_EQ(data::test::compter(*ctx->bases, N("select count(*) from jourferies where dateferie = ?"),
                                {ctx->bases->valeurDate(QDate(2026, 6, 17))}),
            1);
  EXPECT_TRUE(boites.questions().empty());
}

}  // namespace
