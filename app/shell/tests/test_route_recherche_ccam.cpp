// The road of a new user through the detailed entry's CCAM search, from the
// main window of a new demo workspace as the program wires it (offscreen, the
// simulated reader): "C" typed on the first line, "&Saisie détaillée" (F8);
// "Tous" chosen and "ZZ" typed in "Code :": the list fills a second later;
// the right button's "Ajouter cet acte à la facture" puts a CCAM line in the
// grid; a click in its "Assoc." box opens the association codes with their
// rates above it and a pick fills the box; Ctrl+D on the list opens the
// act's CCAM detail window; "&Recherche dans le Référentiel",
// an act chosen there: it is among the personal acts, selected in "Pers".
#include "espace_demo.h"
#include "programme_demo.h"

#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "acts/detail/fenetres/liste_recherche_qt.h"
#include "acts/fenetres/ccam_detail_qt.h"
#include "acts/fenetres/ccam_recherche_qt.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "shell/fenetres/frmmain.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/programme/fenetres_programme.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

void Clic(QWidget* w, QPoint p, Qt::MouseButton bouton) {
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), bouton,
                  t == QEvent::MouseButtonPress ? bouton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

TEST(RouteRechercheCCAM, RechercheCCAMAjoutALaFactureEtActePersonnel) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
  std::unique_ptr<ContexteApplication>& ctx = demo.ctx;
  shell::MenuPrincipal& menu = demo.frm->menu();
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  ASSERT_TRUE(ctx->cartes.praticien.gestionCCAM);

  essai::TaperActeC(fs);
  fs.modele().donnerFocus(N("cp(0)"));

  int etape = 0;
  int lignes = 0, attente = 0;
  QString detailCode, ligneCCAM, assoc, liste, rechercheCode, pers, choisi;
  QTimer pilote;
  QObject::connect(&pilote, &QTimer::timeout, [&] {
    QWidget* modale = QApplication::activeModalWidget();
    if (auto* r = dynamic_cast<acts::FenetreRechercheCCAM*>(modale); r && etape == 2) {
      // The search window: the first "ZZ" act added to the personal acts.
      etape = 3;
      r->code()->setText(N("ZZ"));
      r->lancerRecherche();
      if (r->grille()->rowCount() > 0) {
        r->grille()->selectRow(0);
        rechercheCode = r->grille()->item(0, 0)->text();
        QTimer::singleShot(0, r->bouton(1), &QPushButton::click);
      } else {
        QTimer::singleShot(0, r->bouton(2), &QPushButton::click);
      }
      return;
    }
    if (auto* d = dynamic_cast<acts::FenetreDetailCCAM*>(modale); d && etape == 5) {
      etape = 6;
      detailCode = d->windowTitle();
      QTimer::singleShot(0, d, &QDialog::reject);
      return;
    }
    auto* f = dynamic_cast<acts::FrmDetailCCAM*>(modale);
    if (!f) return;
    acts::ListeRechercheQt* l = f->listrech();
    if (etape == 0) {
      etape = 1;
      qobject_cast<QRadioButton*>(f->widget(N("Optionrccam(1)")))->click();
      QWidget* code = f->widget(N("selCCAM"));
      code->setFocus();
      for (const char* c : {"z", "z"}) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, N(c));
        QApplication::sendEvent(code, &k);
      }
      return;
    }
    if (etape == 1 && l->rowCount() > 1) {
      etape = 2;
      lignes = l->rowCount();
      Clic(l->viewport(), l->visualItemRect(l->item(0, 0)).center(), Qt::RightButton);
      for (QAction* a : l->menu()->actions())
        if (a->objectName() == QLatin1String("RECH_mnuActe_AjouterFacture") && l->menu()->isVisible()) a->trigger();
      l->menu()->hide();
      ligneCCAM = qobject_cast<QLineEdit*>(f->widget(N("ccam(0)")))->text();
      // The association box: its list above it, a pick written in.
      QWidget* boite = f->widget(N("caccam(0)"));
      boite->setFocus();
      Clic(boite, QPoint(3, 3), Qt::LeftButton);
      QListWidget* options = f->listeOptions();
      if (options->isVisible() && options->count() > 1) {
        QStringList textes;
        for (int i = 0; i < options->count(); ++i) textes << options->item(i)->text();
        liste = textes.join(u'|');
        if (options->geometry().bottom() > boite->mapTo(f, QPoint(0, 0)).y() + 1) liste += N(" (sous la case)");
        const QRect r = options->visualItemRect(options->item(2));
        Clic(options->viewport(), r.center(), Qt::LeftButton);
      }
      assoc = qobject_cast<QLineEdit*>(boite)->text();
      // Ctrl then D on the list: the act's CCAM detail window.
      etape = 5;
      QTimer::singleShot(0, l, [l] {
        l->setFocus();
        for (auto [cle, mod] : {std::pair{int(Qt::Key_Control), Qt::ControlModifier}, std::pair{int(Qt::Key_D), Qt::ControlModifier}}) {
          QKeyEvent k(QEvent::KeyPress, cle, mod);
          QApplication::sendEvent(l, &k);
        }
      });
      return;
    }
    if (etape == 6) {
      // The reference search button opens the search window.
      etape = 2;
      QTimer::singleShot(0, qobject_cast<QPushButton*>(f->widget(N("Command5"))), &QPushButton::click);
      return;
    }
    // Once the button's command has ended (at most 5 s).
    const bool persCoche = qobject_cast<QRadioButton*>(f->widget(N("Optionrccam(3)")))->isChecked();
    if (etape == 3 && (persCoche || ++attente > 100)) {
      etape = 4;
      pers = persCoche ? N("Pers") : N("?");
      if (l->currentRow() >= 0 && l->item(l->currentRow(), 3)) choisi = l->item(l->currentRow(), 3)->text();
      QTimer::singleShot(0, qobject_cast<QPushButton*>(f->widget(N("Command2"))), &QPushButton::click);
    }
  });
  pilote.start(50);
  QAction* f8 = menu.entree(N("saidetail"));
  ASSERT_TRUE(f8 && f8->isEnabled());
  f8->trigger();
  pilote.stop();
  EXPECT_EQ(etape, 4) << demo.questions();
  EXPECT_GT(lignes, 5);
  EXPECT_EQ(ligneCCAM, N("ZZZX261"));
  EXPECT_TRUE(liste.contains(N("Acte associé, 50 %"))) << liste.toStdString();
  EXPECT_FALSE(liste.contains(N("(sous la case)"))) << liste.toStdString();
  EXPECT_FALSE(assoc.trimmed().isEmpty());
  EXPECT_EQ(detailCode, N("Détail de l'acte 'ZZZX261'"));
  EXPECT_FALSE(rechercheCode.isEmpty());
  EXPECT_EQ(pers, N("Pers"));
  EXPECT_EQ(choisi, rechercheCode);
  QSqlQuery q = ctx->bases->executer(N("select count(*) from CCAM_Praticien where code_acte = ? and acteperso <> 0"),
                                     {rechercheCode});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

}  // namespace
