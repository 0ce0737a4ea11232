// The road a new user takes: "&?" › "&A propos de Velorand...", the report,
// then "Créer un fichier au format MIF"; "&v" opens the same box; Ctrl+F12
// ends the program through the window's normal closing, whatever is answered
// there; "&Options..." opens the parameters grid.
#include "velorand_dossiers.h"
#include "fenetre_principale_test.h"

#include "data/parametres.h"
#include "data/tests/bases_test.h"
#include "settings/fenetres/frmabout.h"
#include "settings/fenetres/frmoptions.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class APropos : public FenetreTest {
 protected:
  APropos() {
    velorand::testing::writeFile(ws.path("etc/orvosv32.ini"), "[Options]\r\nrepdll=" + velorand::testing::dossierSesam() + "\r\n");
    ecrire("general", "paslect", QStringLiteral("0"));
  }
  // Runs `agir` on the about box once its report is there, then closes it.
  void quandOuverte(std::function<void(settings::FrmAbout&)> agir) {
    QTimer::singleShot(0, [this, agir] {
      auto* a = qobject_cast<settings::FrmAbout*>(QApplication::activeModalWidget());
      if (!a) {
        ADD_FAILURE() << "no about box";
        return;
      }
      QElapsedTimer t;
      t.start();
      while (a->Timer1->isActive() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      rapport = a->List1->count();
      agir(*a);
      if (a->isVisible()) a->cmdOK->click();
    });
  }
  int rapport = 0;
};

TEST_F(APropos, DuMenuAuFichierMIF) {
  FrmMain& f = creer();
  ctx->orvosv32.ORVOSV_InitLIB();
  QAction* entree = f.menu().entree(QStringLiteral("mnuHelpAbout"));
  ASSERT_NE(entree, nullptr);
  EXPECT_EQ(entree->text(), QStringLiteral("&A propos de Velorand..."));
  EXPECT_TRUE(entree->isEnabled());
  EXPECT_TRUE(f.menu().entree(QStringLiteral("versionvl"))->isEnabled());
  const QString mif = QString::fromStdString(ws.path("SV.MIF"));
  QString propose;
  quandOuverte([&](settings::FrmAbout& a) {
    a.choisirFichier = [&](const QString&, const QString& p, const QString&, const QString&) {
      propose = p;
      return mif;
    };
    a.Command2->click();
  });
  entree->trigger();
  EXPECT_GT(rapport, 30);
  EXPECT_TRUE(propose.startsWith(QStringLiteral("SV")));
  EXPECT_TRUE(QFile::exists(mif));
  ASSERT_FALSE(boites.questions().empty());
  EXPECT_TRUE(boites.questions().back().texte.startsWith(
      QStringLiteral("La configuration de ce poste a été enregistrée au format MIF version 02.00")))
      << boites.questions().back().texte.toStdString();
}

TEST_F(APropos, CtrlF12FermeLeProgrammeNormalement) {
  FrmMain& f = creer();
  quandOuverte([](settings::FrmAbout& a) {
    a.List1->setCurrentRow(0);
    a.BasculeModeTest(Qt::Key_F12, Qt::ControlModifier);
  });
  f.menu().entree(QStringLiteral("versionvl"))->trigger();
  EXPECT_EQ(lire("general", "encoursagrement"), QStringLiteral("1"));
  EXPECT_EQ(fins, 0);  // the closing is queued after the box
  QElapsedTimer t;
  t.start();
  while (fins == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(fins, 1);
}

// The closing's questions are asked, but none keeps the program open in the
// other mode: Annuler at the backup question, the purge chosen.
TEST_F(APropos, CtrlF12FinitMemeSiLaFermetureEstRefusee) {
  for (const bool purge : {false, true}) {
    SCOPED_TRACE(purge ? "purge" : "Annuler");
    FrmMain& f = creer();
    f.show();
    fins = 0;
    if (purge) {
      ecrire("Purge", "purgeafaire", QStringLiteral("1"));
      ecrire("Purge", "datemini", QStringLiteral("01/01/2010"));
      compte->pendant = [this](const QString& appel) {
        if (appel == QStringLiteral("frmquestionpurge")) ecrire("Purge", "purgeafaire", QStringLiteral("2"));
      };
    }
    const std::size_t avant = boites.questions().size();
    boites.repondre(Dialogues::Ok);       // "Arrêt de Velorand"
    boites.repondre(Dialogues::Annuler);  // the backup question
    quandOuverte([](settings::FrmAbout& a) {
      a.List1->setCurrentRow(0);
      a.BasculeModeTest(Qt::Key_F12, Qt::ControlModifier);
    });
    f.menu().entree(QStringLiteral("versionvl"))->trigger();
    QElapsedTimer t;
    t.start();
    while (fins == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(fins, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(compte->value("AfficherParametresPurge"), purge ? 1 : 0);
    ASSERT_EQ(boites.questions().size(), avant + 2);
    EXPECT_EQ(boites.questions().back().titre, QStringLiteral("Sauvegarde"));
    EXPECT_TRUE(journal().contains(QStringLiteral("Arrêt de Velorand avec demande de ne pas sauvegarder")));
  }
}

TEST_F(APropos, OptionsEtSaGrille) {
  FrmMain& f = creer();
  QAction* entree = f.menu().entree(QStringLiteral("mnuViewOptions"));
  ASSERT_NE(entree, nullptr);
  EXPECT_TRUE(entree->isEnabled());
  // Without bases the dialog says so and the program goes on.
  entree->trigger();
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions().back().texte.contains(QStringLiteral("base de facturation")));
  // With them: the tab "Paramètres" and its twelve rows; Annuler writes nothing, OK asks and writes.
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  auto modifier = [](bool valider) {
    QTimer::singleShot(0, [valider] {
      auto* o = qobject_cast<settings::FrmOptions*>(QApplication::activeModalWidget());
      if (!o) {
        ADD_FAILURE() << "no options dialog";
        return;
      }
      EXPECT_EQ(o->SSTab1->tabText(o->SSTab1->indexOf(o->dbgParam->parentWidget())), QStringLiteral("Paramètres"));
      EXPECT_EQ(o->dbgParam->model()->rowCount(), 12);
      o->dbgParam->model()->setData(o->dbgParam->model()->index(1, 1), QStringLiteral("1800"));
      (valider ? o->cmdok : o->cmdCancel)->click();
    });
  };
  modifier(false);
  entree->trigger();
  QString nom = QStringLiteral("TAUX_DA");
  EXPECT_EQ(data::LireParametre(*ctx->bases, nom, {}), QStringLiteral("1750"));
  boites.repondre(Dialogues::Oui);
  modifier(true);
  entree->trigger();
  EXPECT_EQ(data::LireParametre(*ctx->bases, nom, {}), QStringLiteral("1800"));
  EXPECT_EQ(boites.questions().size(), 3u);  // the parameter's question, then OK's word
}

}  // namespace
