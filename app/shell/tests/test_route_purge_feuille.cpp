// The purge as a new user meets it on the demo workspace, a consultation
// typed and not saved: Outils › "&Purge..." with the compaction ticked ends
// the program, so the sheet is asked about before anything is purged ("go
// back to it" leaves the purge unstarted, the sheet as it was; dropping it
// lets the run go to its end). The progress and the event log's viewer name
// the workspace's files by their path inside it.
#include "programme_demo.h"

#include "caresheet/utilitaires_feuille.h"
#include "maintenance/fenetres/autopurg_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "velorand/utf8_qt.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace velorand;
using essai::Attendre;

QString Journal(const essai::ProgrammeDemo& demo) {
  QFile f(QString::fromStdString(demo.ws.path("log/Velorand.log")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString s;
  for (char c : f.readAll()) s += QChar(static_cast<unsigned char>(c));
  return s;
}

// Runs the purge window from the menu: `agir` gets it once shown.
bool Purge(shell::FrmMain& frm, const std::function<void(maintenance::AutoPurg&)>& agir) {
  return essai::Repondre(N("AutoPurg"), [&] { frm.menu().entree(N("purgaut"))->trigger(); },
                         [&](QWidget* w) { agir(*qobject_cast<maintenance::AutoPurg*>(w)); });
}

TEST(RoutePurgeFeuille, LaFeuilleSaisieEstDemandeeAvantUnePurgeQuiArreteLeProgramme) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrerAvecActeC());
  ContexteApplication& ctx = *demo.ctx;
  ASSERT_TRUE(caresheet::FeuilleContientActes(ctx.feuille)) << demo.questions();
  int fins = 0;
  demo.frm->finProgramme = [&] { ++fins; };
  auto& boites = *demo.script;
  const QString attention = N("Attention la feuille précédente va être annulée !");

  // Yes to both purge questions, then back to the sheet.
  size_t avant = boites.questions().size();
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Annuler);
  bool compactage = false;
  ASSERT_TRUE(Purge(*demo.frm, [&](maintenance::AutoPurg& a) {
    compactage = a.CheckCompact->isChecked();
    a.bPurger->click();
    a.Command2->click();
  }));
  ASSERT_TRUE(compactage);
  ASSERT_EQ(boites.questions().size(), avant + 3) << demo.questions();
  const DialoguesScriptees::Question feuille = boites.questions()[avant + 2];
  EXPECT_TRUE(feuille.texte.startsWith(attention)) << feuille.texte.toStdString();
  EXPECT_FALSE(Journal(demo).contains(N("Lancement d'une purge")));
  EXPECT_TRUE(caresheet::FeuilleContientActes(ctx.feuille));
  EXPECT_EQ(fins, 0);
  EXPECT_TRUE(demo.frm->isVisible());

  // The event log's viewer, titled by the log's path inside the workspace.
  QString titre;
  auto* guet = new QTimer(demo.frm);
  QObject::connect(guet, &QTimer::timeout, [&] {
    if (auto* v = qobject_cast<transmission::boites::Visionneuse*>(QApplication::activeModalWidget())) {
      titre = v->windowTitle();
      v->close();
    }
  });
  guet->start(50);
  demo.frm->menu().entree(N("visujournal"))->trigger();
  delete guet;
  EXPECT_EQ(titre, N("log/Velorand.log"));

  // Dropped this time: the run goes on to the compaction, then the program's end.
  avant = boites.questions().size();
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  boites.repondre(feuille.boutons == Dialogues::Boutons::OuiNonAnnuler ? Dialogues::Non : Dialogues::Ok);
  QString progression;
  ASSERT_TRUE(Purge(*demo.frm, [&](maintenance::AutoPurg& a) {
    a.bPurger->click();
    progression = a.traitec->text();
    a.reject();
  }));
  EXPECT_TRUE(Journal(demo).contains(N("Lancement d'une purge")));
  EXPECT_EQ(fins, 1);
  ASSERT_TRUE(progression.startsWith(N("Compactage de la base de données '"))) << progression.toStdString();
  const QString base = progression.section(QLatin1Char('\''), 1, 1);
  EXPECT_FALSE(QDir::isAbsolutePath(base)) << base.toStdString();
  EXPECT_TRUE(QFile::exists(QDir(QString::fromStdString(demo.ws.root())).filePath(base))) << base.toStdString();
}

// "Avez-vous fait une sauvegarde ?" answered No: the copy of the bases the
// quit question makes is offered; Yes makes it in the backup folder, says so,
// and the purge goes on.
TEST(RoutePurgeFeuille, SansSauvegardeLaCopieDesBasesEstProposee) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
  auto& boites = *demo.script;
  const QDir sauvegardes(QString::fromStdString(demo.ws.path("sauvegardes")));
  const qsizetype avantCopies = sauvegardes.entryList(QDir::Files).size();
  const size_t avant = boites.questions().size();
  boites.repondre(Dialogues::Oui);  // purge
  boites.repondre(Dialogues::Non);  // no backup made
  boites.repondre(Dialogues::Oui);  // the copy offered
  ASSERT_TRUE(Purge(*demo.frm, [&](maintenance::AutoPurg& a) {
    a.CheckCompact->setChecked(false);
    a.bPurger->click();
    a.reject();
  }));
  QStringList textes;
  for (size_t i = avant; i < boites.questions().size(); ++i) textes << boites.questions()[i].texte;
  ASSERT_GE(textes.size(), 4) << demo.questions();
  EXPECT_TRUE(textes[2].contains(N("Voulez-vous faire cette sauvegarde maintenant ?"))) << textes[2].toStdString();
  EXPECT_TRUE(textes[3].startsWith(N("Les bases sont sauvegardées dans le dossier "))) << textes[3].toStdString();
  EXPECT_GT(sauvegardes.entryList(QDir::Files).size(), avantCopies);
  EXPECT_TRUE(Journal(demo).contains(N("Lancement d'une purge")));
}

}  // namespace
