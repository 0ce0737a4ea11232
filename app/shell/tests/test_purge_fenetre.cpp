// The purge as a new user reaches it from the main window of a new
// workspace: Outils > "&Purge...", Transmission > Corbeille Départ >
// "Paramètres de purge...", and the program's closing when a purge is due.
#include "fenetre_principale_test.h"

#include "data/bases.h"
#include "data/tests/bases_test.h"
#include "maintenance/fenetres/autopurg_qt.h"
#include "maintenance/fenetres/frmquestionpurge_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class PurgeFenetrePrincipale : public FenetreTest {
 protected:
  // Runs `declencher` while the modal windows it opens are answered in turn by
  // `agir` (each returns once its window is dealt with); the windows met.
  QStringList Modales(const std::function<void()>& declencher, std::function<void(QWidget*)> agir) {
    struct Vues {
      QStringList noms;
      QPointer<QWidget> derniere;
      bool fini = false;  // the command has returned: the search stops
    };
    auto vues = std::make_shared<Vues>();
    auto chercher = std::make_shared<std::function<void(int)>>();
    *chercher = [vues, agir, chercher = std::weak_ptr(chercher)](int essai) {
      if (vues->fini) return;
      QWidget* w = QApplication::activeModalWidget();
      // A modal window just shown may not be the active one yet.
      if (!w || w == vues->derniere)
        for (QWidget* t : QApplication::topLevelWidgets())
          if (t->isVisible() && t->isModal() && t != vues->derniere) w = t;
      if (w && w != vues->derniere) {
        vues->derniere = w;
        vues->noms << w->objectName();
        agir(w);
        essai = 0;
      }
      if (auto c = chercher.lock(); c && essai < 100) QTimer::singleShot(20, [c, essai] { (*c)(essai + 1); });
    };
    QTimer::singleShot(0, [c = *chercher] { c(0); });
    declencher();
    vues->fini = true;
    return vues->noms;
  }
};

TEST_F(PurgeFenetrePrincipale, LesCheminsVersLaFenetreDePurge) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  FrmMain& f = creer(true);
  f.ActiveMenus(true);
  QAction* purge = f.menu().entree(QStringLiteral("purgaut"));
  ASSERT_TRUE(purge && purge->isEnabled());
  EXPECT_EQ(purge->text(), QStringLiteral("&Purge..."));
  int element = -1;
  QStringList vues = Modales([&] { purge->trigger(); }, [&](QWidget* w) {
    if (auto* a = qobject_cast<maintenance::AutoPurg*>(w)) {
      element = a->cItem->currentIndex();
      a->Command2->click();
    }
  });
  EXPECT_EQ(vues, QStringList{QStringLiteral("AutoPurg")});
  EXPECT_EQ(element, 13);

  // The outgoing mailbox's button opens the window on the lots.
  f.menu().entree(QStringLiteral("trDep"))->trigger();
  transmission::boites::OutBox* outbox = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* o = qobject_cast<transmission::boites::OutBox*>(w); o && o->isVisible()) outbox = o;
  ASSERT_TRUE(outbox);
  ASSERT_TRUE(outbox->bPurge->isVisible());
  EXPECT_EQ(outbox->bPurge->text(), QStringLiteral("Paramètres de purge..."));
  element = -1;
  vues = Modales([&] { outbox->bPurge->click(); }, [&](QWidget* w) {
    if (auto* a = qobject_cast<maintenance::AutoPurg*>(w)) {
      element = a->cItem->currentIndex();
      a->Command2->click();
    }
  });
  EXPECT_EQ(element, 3);
  outbox->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The incoming mailbox's too; the mailbox stays open behind it.
  element = -1;
  int inbox = 0;
  vues = Modales([&] { f.menu().entree(QStringLiteral("trArr"))->trigger(); }, [&](QWidget* w) {
    if (auto* a = qobject_cast<maintenance::AutoPurg*>(w)) {
      element = a->cItem->currentIndex();
      a->Command2->click();
    } else if (auto* i = qobject_cast<transmission::boites::InBox*>(w)) {
      // Clicked once the search has gone on: the purge window is modal in its turn.
      if (inbox++ == 0) QTimer::singleShot(0, i->bPurge, &QPushButton::click);
      else i->btok->click();
    }
  });
  EXPECT_EQ(element, 3);
  EXPECT_EQ(inbox, 2);
}

TEST_F(PurgeFenetrePrincipale, FermerAvecUnePurgeDueMontreLeRappelPuisLaFenetreDePurge) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  ecrire("Purge", "purgeafaire", QStringLiteral("1"));
  FrmMain& f = creer(true);
  f.ActiveMenus(true);
  f.show();
  int element = -1;
  const QStringList vues = Modales([&] { f.close(); }, [&](QWidget* w) {
    if (auto* q = qobject_cast<maintenance::FrmQuestionPurge*>(w)) {
      q->Option1[0]->click();
      q->Command1->click();
    } else if (auto* a = qobject_cast<maintenance::AutoPurg*>(w)) {
      element = a->cItem->currentIndex();
      a->Command2->click();
    }
  });
  EXPECT_EQ(vues, (QStringList{QStringLiteral("frmquestionpurge"), QStringLiteral("AutoPurg")}));
  EXPECT_EQ(element, 13);
  // The closing was cancelled: the program stays open, and the next closing asks nothing.
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(lire("Purge", "purgeafaire"), QStringLiteral("0"));
  EXPECT_EQ(lire("Purge", "datemini"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

}  // namespace
