// A care sheet without card on a new demo workspace, driven through the main
// window as the program wires it (offscreen, the simulated reader): the
// practitioner card and its PIN, Fonction › "&Choisir patient", a stored
// patient searched and chosen, OK, No to the accident question, "C" typed on
// the first act line, paid by the patient, the save: the sheet is stored for
// that patient, a degraded-mode FSE (type G). The practitioner is no
// speciality 37, so the sheet goes "Dégradée", whose coverage dialog is given
// the general-regime label.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "cards/dialogs/fenetres_cps_qt.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "records/fenetres/frmpatient_qt.h"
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velorand;

using essai::Attendre;

TEST(SansCarte, UnPatientChoisiPuisSaFeuilleEnregistree) {
  essai::ProgrammeDemo p;
  // The PIN, then No to the accident question; any other box takes its default button.
  // The PIN window answered as a person would; "Mode dégradé": a coverage label chosen, "&OUI".
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nNon\n", essai::RepondreModeDegrade));
  ContexteApplication* ctx = p.ctx.get();
  shell::FrmMain* frm = p.frm;
  auto questions = [&] { return p.questions(); };

  // A patient of the practice, stored earlier.
  const qint32 id = essai::PatientALaMain(p);
  ASSERT_GT(id, 0);

  // Fonction › "&Choisir patient": the window searched, the patient taken, OK.
  QAction* entree = frm->menu().entree(N("choipat"));
  ASSERT_TRUE(entree && entree->isEnabled());
  QString titre;
  ASSERT_TRUE(essai::ChoisirPatientALaMain(p, N("martin"), &titre)) << questions();
  EXPECT_EQ(titre, N("Sélection des patients"));
  EXPECT_EQ(ctx->idpatientcourant, id) << questions();
  EXPECT_EQ(ctx->feuille.facfse.accfse, N("N"));

  // "C" on the first act line, left with the Down key; the save.
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  essai::TaperActeC(fs);
  EXPECT_EQ(ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << questions();
  // A treating doctor: the care-pathway situation the save asks for.
  m.definirValeur(N("Checkjemt"), 1);
  // Paid by the patient: the amount's box left, the payment mode chosen.
  fs.fenetre()->controle(N("Montantregle"))->setFocus();
  m.donnerFocus(N("Montantregle"));
  QApplication::processEvents();
  m.definirIndex(N("Comboreglement"), 1);
  ASSERT_TRUE(m.c(N("enregreg")).actif) << questions();
  qobject_cast<QPushButton*>(fs.fenetre()->controle(N("enregreg")))->click();
  QApplication::processEvents();
  QSqlQuery s = ctx->bases->executer(N("select SDES_NOMPATIENT, SDES_TYPE_FSE from stockage_DES"));
  QStringList feuilles;
  while (s.next()) feuilles << s.value(0).toString().trimmed() + u'|' + s.value(1).toString();
  s.finish();
  EXPECT_EQ(feuilles, QStringList{N("MARTIN|G")}) << questions();

  p.terminer();
}

// "Mode dégradé" answered "&OUI" with no label chosen: the box that says so
// opens over the dialog (not behind it, where the dialog seemed to do
// nothing) and says what to choose; the dialog stays open, a label then
// chosen takes the patient.
TEST(SansCarte, OuiSansLibelleLeDitAuDessusDuDialogue) {
  essai::ProgrammeDemo p;
  p.boitesReelles = [](const QString& texte) { return texte.contains(N("libellé vitale inconnu")); };
  QString parent, texte;
  int essais = 0;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n", [&](QWidget* fenetre) {
    if (auto* boite = qobject_cast<QMessageBox*>(fenetre)) {
      if (boite->property("repondu").toBool()) return;
      boite->setProperty("repondu", true);
      parent = boite->parentWidget() ? boite->parentWidget()->window()->objectName() : N("(aucun)");
      texte = boite->text();
      QTimer::singleShot(0, boite, &QMessageBox::accept);
      return;
    }
    if (fenetre->objectName() != QLatin1String("frmchoixdegrade") || fenetre->property("repondu").toBool()) return;
    if (essais++ == 0) {
      // No label: the empty first entry stays selected.
      QTimer::singleShot(0, fenetre->findChild<QPushButton*>(N("Command2")), &QPushButton::click);
      return;
    }
    essai::RepondreModeDegrade(fenetre);
  }));
  const qint32 id = essai::PatientALaMain(p);
  ASSERT_GT(id, 0);
  p.script->repondre(Dialogues::Non);
  ASSERT_TRUE(essai::ChoisirPatientALaMain(p)) << p.questions();
  ASSERT_TRUE(essai::Attendre([&] { return !texte.isEmpty() && p.ctx->idpatientcourant == id; }, 30)) << p.questions();
  EXPECT_EQ(parent, N("frmchoixdegrade"));
  EXPECT_TRUE(texte.contains(N("Aucun libellé n'est choisi"))) << texte.toStdString();
  EXPECT_GE(essais, 2);
}

}  // namespace
