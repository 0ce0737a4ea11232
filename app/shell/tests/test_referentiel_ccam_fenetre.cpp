// The CCAM reference reached from the main window of a new demo workspace, as
// the program wires it (offscreen, the simulated reader): Outils › Spécial ›
// "Réindexation du référentiel CCAM" rebuilds the index with its progress
// window; "&Paramètres" › "Référentiel CCAM..." opens the search window:
// "ZZ" with a keyword lists the demo acts, "&Détail de l'acte" shows the
// first one's lines, its unit price is changed from today, both windows
// close and the changed reference is saved with a description.
#include "espace_demo.h"
#include "programme_demo.h"
#include "repondeur_pin.h"
#include "velorand_lancer.h"

#include "acts/fenetres/ccam_detail_qt.h"
#include "acts/fenetres/ccam_recherche_qt.h"
#include "acts/fenetres/ccam_saisie_qt.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmmain.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velorand;

using essai::Attendre;

TEST(ReferentielCCAMFenetre, ReindexationPuisRechercheEtDetail) {
  essai::ProgrammeDemo demo;
  // The PIN, the start-up boxes, then Yes to saving the changed reference.
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOui\n"));
  std::unique_ptr<ContexteApplication>& ctx = demo.ctx;
  shell::FrmMain* frm = demo.frm;
  auto questions = [&] { return demo.questions(); };
  auto compter = [&](const char* sql) {
    QSqlQuery q = ctx->bases->executer(N(sql));
    return q.next() ? q.value(0).toInt() : -1;
  };

  // The re-indexing, forced, with its progress window.
  QStringList progression;
  QTimer guet;
  QObject::connect(&guet, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("CCAMreindex") && w->isVisible())
        if (auto* l = w->findChild<QLabel*>(N("Label1")); l && !progression.contains(l->text())) progression << l->text();
  });
  guet.start(0);
  QAction* reindex = frm->menu().entree(N("mnuccamreindex"));
  ASSERT_TRUE(reindex && reindex->isEnabled());
  reindex->trigger();
  guet.stop();
  EXPECT_GT(compter("select count(*) from CCAM_Acte"), 200) << questions();
  EXPECT_GT(compter("select count(*) from CCAM_Arborescence"), 10);
  EXPECT_GT(compter("select count(*) from CCAM_MotsCles"), 5);
  EXPECT_FALSE(progression.filter(N("Indexation de la CCAM en cours, acte ")).isEmpty()) << progression.join(u'|').toStdString();

  // The search window: "ZZ" and a keyword, the first act's detail, its unit
  // price changed from today, both windows closed: the save question.
  bool recherche = false, detail = false, saisie = false, description = false;
  QString titreSaisie;
  QStringList codes;
  int lignesDetail = 0;
  QString prix;
  const QString prixAttendu = N("3100|") + QDate::currentDate().toString(N("dd/MM/yyyy"));
  int lecturesPrix = 0;
  QTimer pilote;
  QObject::connect(&pilote, &QTimer::timeout, [&] {
    QWidget* modale = QApplication::activeModalWidget();
    if (auto* s = dynamic_cast<acts::DialogueSaisieCCAM*>(modale); s && !saisie) {
      saisie = true;
      titreSaisie = s->windowTitle();
      s->valeur()->setText(N("3100"));
      QTimer::singleShot(0, s->enregistrer(), &QPushButton::click);
      return;
    }
    if (auto* q = qobject_cast<QInputDialog*>(modale); q && !description) {
      description = true;
      q->setTextValue(N("Prix de démonstration"));
      QTimer::singleShot(0, q, &QDialog::accept);
      return;
    }
    if (auto* d = dynamic_cast<acts::FenetreDetailCCAM*>(modale)) {
      QTableWidget* g = d->grille();
      auto ligne = [&] {
        for (int i = 0; i < g->rowCount(); ++i)
          if (g->item(i, 0)->text() == N("CCAM-37")) return i;
        return -1;
      };
      if (!detail) {
        detail = true;
        d->afficher();
        lignesDetail = g->rowCount();
        const int l = ligne();
        if (l < 0) {
          QTimer::singleShot(0, d, &QDialog::reject);
          return;
        }
        g->setCurrentCell(l, 1);
        emit g->cellClicked(l, 1);
        QTimer::singleShot(0, d->btnmod(), &QPushButton::click);
      } else if (saisie && prix.isEmpty()) {
        // The grid shows the change some ticks after the value dialog
        // closes: read it once it is there (or, bounded, as it stands).
        const int l = ligne();
        const QString lu = l < 0 ? N("?") : g->item(l, 2)->text() + u'|' + g->item(l, 4)->text();
        if (lu != prixAttendu && ++lecturesPrix < 400) return;
        prix = lu;
        QTimer::singleShot(0, d, &QDialog::reject);
      }
      return;
    }
    auto* f = dynamic_cast<acts::FenetreRechercheCCAM*>(modale);
    if (!f) return;
    if (!recherche) {
      recherche = true;
      f->code()->setText(N("ZZ"));
      f->motCle(0)->setEditText(N("rachis"));
      f->lancerRecherche();
      for (int i = 0; i < f->grille()->rowCount(); ++i) codes << f->grille()->item(i, 0)->text();
      if (f->grille()->rowCount() > 0) {
        f->grille()->selectRow(0);
        QTimer::singleShot(0, f->bouton(3), &QPushButton::click);
      }
      return;
    }
    if (detail && !prix.isEmpty()) QTimer::singleShot(0, f, &QDialog::reject);
  });
  pilote.start(50);
  QAction* entree = frm->menu().entree(N("mnuCCAM"));
  ASSERT_TRUE(entree && entree->isEnabled());
  entree->trigger();
  pilote.stop();
  EXPECT_TRUE(recherche) << questions();
  ASSERT_FALSE(codes.isEmpty());
  for (const QString& c : codes) EXPECT_TRUE(c.startsWith(N("ZZ"))) << c.toStdString();
  EXPECT_TRUE(detail);
  EXPECT_EQ(lignesDetail, 35);
  EXPECT_TRUE(saisie);
  EXPECT_EQ(titreSaisie, N("Modification d'une données CCAM numérique"));
  EXPECT_EQ(prix, prixAttendu);
  EXPECT_NE(questions().find("Vous avez apporté des modifications au référentiel CCAM."), std::string::npos) << questions();
  EXPECT_TRUE(description) << questions();
  EXPECT_FALSE(ctx->actes.referentielCCAMmodifie);

}

}  // namespace
