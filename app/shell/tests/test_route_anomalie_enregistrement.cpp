// A new user's save refused by the invoice check, on a new demo workspace as
// the program runs it: a consultation, then "VL" on the second line (no such
// act: the line gives none), the sheet's own
// "En&registrer" clicked with the mouse, the check's anomaly box shown as the
// program's own window and cancelled; the button is usable again, and once
// the act is corrected a second click stores one invoice. A mutuelle without
// its member number: OK on the last anomaly, and the user is told the sheet
// was not saved, and why.
#include "programme_demo.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

using essai::Attendre;

// A left click as the mouse gives it: the press gives the button the focus
// (the application does so for a press that comes from the window system only).
void Cliquer(QWidget* w) {
  w->setFocus(Qt::MouseFocusReason);
  const QPointF centre = QRectF(w->rect()).center();
  QMouseEvent appui(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &appui);
  QMouseEvent relache(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &relache);
}

int FacturesStockees(ContexteApplication& ctx) {
  QSqlQuery q = ctx.bases->executer(N("SELECT count(*) FROM stockage_DES"));
  return q.next() ? q.value(0).toInt() : -1;
}

// The amount paid typed as a user does: the focus in the box, the cash mode chosen.
void Regler(caresheet::FeuilleSoinsFormsoin& fs) {
  caresheet::ModeleFormsoin& m = fs.modele();
  fs.fenetre()->controle(N("Montantregle"))->setFocus();
  m.donnerFocus(N("Montantregle"));
  QApplication::processEvents();
  m.definirIndex(N("Comboreglement"), 1);
  QApplication::processEvents();
}

// The program's own boxes answered by `bouton`, their texts kept in `textes`.
std::function<void(QWidget*)> BoitesRepondues(QStringList& textes, QMessageBox::StandardButton bouton) {
  return [&textes, bouton](QWidget* w) {
    auto* boite = qobject_cast<QMessageBox*>(w);
    if (!boite || boite->property("repondu").toBool()) return;
    boite->setProperty("repondu", true);
    textes << boite->text();
    QTimer::singleShot(0, boite->button(bouton), &QAbstractButton::click);
  };
}

TEST(RouteAnomalieEnregistrement, AnnulerLAnomalieLaisseLeBoutonActifPuisLActeCorrigeSEnregistre) {
  essai::ProgrammeDemo p;
  p.boitesReelles = [](const QString& texte) { return texte.startsWith(N("Prestation saisie incorrecte")); };
  QStringList anomalies;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n", BoitesRepondues(anomalies, QMessageBox::Cancel)));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(p.lireVitale(false));
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 0);
  m.definirValeur(N("tpcomp"), 0);
  m.definirValeur(N("Checkjemt"), 1);  // the practitioner is the patient's treating doctor

  essai::TaperActeC(fs);
  essai::TaperActe(fs, N("VL"), 1);
  ASSERT_EQ(ctx.feuille.saisiefse[1].prestasaisie, N("VL"));
  Regler(fs);
  auto* enregistrer = qobject_cast<QPushButton*>(fs.fenetre()->controle(N("enregreg")));
  ASSERT_NE(enregistrer, nullptr);
  ASSERT_TRUE(enregistrer->isEnabled()) << p.questions();
  // The main window active, as the user's clicks make it.
  p.frm->activateWindow();
  ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() != nullptr; }, 5));
  QWidget* active = QApplication::activeWindow();

  Cliquer(enregistrer);
  ASSERT_EQ(anomalies.size(), 1) << p.questions();
  EXPECT_TRUE(anomalies[0].contains(N("pour la prestation VL"))) << anomalies[0].toStdString();
  // The sheet's window active again once the box is gone, as the window
  // manager makes it.
  ASSERT_TRUE(Attendre([&] { return QApplication::activeModalWidget() == nullptr; }, 5));
  p.frm->activateWindow();
  ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == active; }, 5));
  QApplication::processEvents();
  EXPECT_EQ(FacturesStockees(ctx), 0);
  EXPECT_TRUE(m.c(N("enregreg")).actif);
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(enregistrer->isEnabled()) << "focus: " << (focus ? focus->objectName().toStdString() : "none");
  // The focus where the click left it, not in an act box (which greys the button).
  EXPECT_EQ(focus, enregistrer);

  // The act corrected (a home visit), paid again, and saved by a second click.
  const Montant consultation = ctx.feuille.facfse.mttotal;
  essai::TaperActe(fs, N("VG"), 1, 2);
  ASSERT_GT(ctx.feuille.facfse.mttotal, consultation) << p.questions();
  Regler(fs);
  ASSERT_TRUE(enregistrer->isEnabled()) << p.questions();
  Cliquer(enregistrer);
  QApplication::processEvents();
  EXPECT_EQ(FacturesStockees(ctx), 1) << p.questions();
  EXPECT_EQ(anomalies.size(), 1);
}

// A mutuelle carries no member number: "Comp./Mut." ticked and nothing typed
// in "No adhérent", the save's check shows its anomaly; OK on it, the last
// one, and the user is told in a box and in the status bar that the sheet
// was not saved, and why.
TEST(RouteAnomalieEnregistrement, ApresLaDerniereAnomalieLaFeuilleEstDiteNonEnregistree) {
  essai::ProgrammeDemo p;
  p.boitesReelles = [](const QString& texte) {
    return texte.startsWith(N("Tiers payant mutuelle")) || texte.startsWith(N("Feuille non enregistrée"));
  };
  QStringList boites;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n", BoitesRepondues(boites, QMessageBox::Ok)));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-mutuelle"}), 0);
  ASSERT_TRUE(Attendre([&] { return ctx.idpatientcourant != 0; })) << p.questions();
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  ASSERT_EQ(m.c(N("tpcomp")).valeur, 1) << p.questions();
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);
  auto* enregistrer = qobject_cast<QPushButton*>(fs.fenetre()->controle(N("enregreg")));
  ASSERT_TRUE(enregistrer && enregistrer->isEnabled()) << p.questions();
  Cliquer(enregistrer);
  QApplication::processEvents();

  EXPECT_EQ(FacturesStockees(ctx), 0);
  ASSERT_EQ(boites.size(), 2) << boites.join(u'|').toStdString() << p.questions();
  EXPECT_TRUE(boites[0].startsWith(N("Tiers payant mutuelle : Entrez un numero d'adhérent"))) << boites[0].toStdString();
  EXPECT_TRUE(boites[1].startsWith(N("Feuille non enregistrée : l'anomalie suivante est à corriger.")))
      << boites[1].toStdString();
  EXPECT_TRUE(boites[1].contains(N("- Tiers payant mutuelle : Entrez un numero d'adhérent"))) << boites[1].toStdString();
  EXPECT_EQ(p.frm->barreEtat().texte(0), N("Feuille non enregistrée : Tiers payant mutuelle : Entrez un numero d'adhérent"));
  // The acts stay on the sheet, to be saved once corrected.
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
}

}  // namespace
