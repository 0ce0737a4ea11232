// The road of a practitioner using the complementary tarification, on a new
// demo workspace as the program wires it (offscreen, the simulated reader and
// the STS stand-in's scripted answers): the demo Vitale card read, "C"
// typed; the care sheet's "Part complémentaire" opens the assistance window
// with the answer's formulas; "&Fermer" puts the complementary amount on the
// sheet.
#include "espace_demo.h"
#include "programme_demo.h"
#include "repondeur_pin.h"
#include "velorand_lancer.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "invoice/fenetres/frmsts_qt.h"
#include "shell/fenetres/frmmain.h"
#include "transmission/boites/visuarl.h"
#include "shell/programme/fenetres_programme.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

// A sheet dated yesterday: the card's reading brings it to today.
void DaterHier(caresheet::ModeleFormsoin& m) {
  const QString hier = QDate::currentDate().addDays(-1).toString(N("dd/MM/yyyy"));
  m.definirTexte(N("datefds"), hier);
  m.definirTexte(N("datact(0)"), hier);
}

// The practitioner uses the complementary tarification, its assistance opened by hand.
void UtiliserSTS(ContexteApplication& ctx) {
  ctx.bases->executer(N("UPDATE praticien SET utilisationSTS = 1, STSassistanceAuto = 0 WHERE idps = ?"),
                      {ctx.cartes.praticien.idpscourant});
  ctx.cartes.praticien.utilisationSTS = true;
  ctx.cartes.praticien.STSassistanceAuto = false;
}

// "Part complémentaire" clicked: the assistance window's formulas read on its
// formulas tab (its act list goes to the first act), then "&Fermer". False
// when the window did not open.
bool OuvrirSTS(caresheet::ModeleFormsoin& m, QStringList& formules) {
  return essai::Repondre(N("frmSTS"), [&] { m.cliquer(N("BtnSTS")); }, [&](QWidget* w) {
    auto* f = static_cast<invoice::FrmSTS*>(w);
    f->SSTab1->setCurrentIndex(2);
    for (int i = 0; i < f->ComboFormule->count(); ++i) formules << f->ComboFormule->itemText(i);
    f->Command1->click();
  });
}

TEST(RouteSTS, PartComplementaireOuvreLAssistancePuisFermerAppliqueLesMontants) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  std::unique_ptr<ContexteApplication>& ctx = demo.ctx;
  auto questions = [&] { return demo.questions(); };
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  DaterHier(m);
  ASSERT_NO_FATAL_FAILURE(demo.lireVitale());
  UtiliserSTS(*ctx);
  essai::TaperActeC(fs);
  ASSERT_GT(ctx->feuille.facfse.mttotal, Montant()) << questions();

  // The stand-in's answers to the button's call and to the ones the window's
  // close and the sheet's recalculation make (the card's contract is known,
  // so the sheet is in complementary tiers payant): the demo contract's
  // formulas, 15 € for the act.
  const std::string reponse =
      "groupe|1450|DEMOSTS|1.00\n"
      "groupe|1610|1|||C||2500||||||||1750|1500\n"
      "groupe|3710|1|021|0\n"
      "groupe|3760|1|021|Ticket modérateur\n"
      "groupe|3760|1|041|Pourcentage de la dépense\n"
      "groupe|3720|021\n";
  velorand::testing::writeFile(demo.ws.path("sts/tarification.txt"), reponse + "---\n" + reponse + "---\n" + reponse);
  QStringList formules;
  ASSERT_TRUE(OuvrirSTS(m, formules)) << questions();
  EXPECT_EQ(formules, (QStringList{N("021 - Ticket modérateur"), N("041 - Pourcentage de la dépense")}));
  const sheet::prestation_facturee& p = ctx->feuille.facfse.prest[1];
  EXPECT_EQ(p.rembcomp, Montant::DepuisCentimes(1500)) << questions();
  EXPECT_EQ(p.FormuleSTSacte.typegroupe, 3710);
  EXPECT_EQ(ctx->feuille.facfse.STSidentModule, N("DEMOSTS"));
}

// The same road with the stand-in's own demo answer: the demo card's
// mutuelle is found among the demo conventions (the choice window answered
// OK), so "Comp./Mut." stays ticked; the saved invoice keeps its STS groups.
TEST(RouteSTS, LaReponseDeDemonstrationVaJusquALaFactureEnregistree) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\nOui\n"));
  std::unique_ptr<ContexteApplication>& ctx = demo.ctx;
  auto questions = [&] { return demo.questions(); };
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  DaterHier(m);
  UtiliserSTS(*ctx);
  ASSERT_NO_FATAL_FAILURE(demo.lireVitale());
  EXPECT_GE(demo.choixconvention, 1);
  EXPECT_EQ(questions().find("pas connu dans la table des conventions"), std::string::npos) << questions();
  ASSERT_GT(ctx->complementaires.numeroconvention, 0) << questions();

  m.definirValeur(N("tpcomp"), 1);
  ASSERT_EQ(m.c(N("tpcomp")).valeur, 1) << questions();
  EXPECT_EQ(ctx->feuille.facfse.tpcomp, N("O"));
  essai::TaperActeC(fs);
  const sheet::prestation_facturee& p = ctx->feuille.facfse.prest[1];
  ASSERT_GT(p.baseremb, Montant()) << questions();

  QStringList formules;
  ASSERT_TRUE(OuvrirSTS(m, formules)) << questions();
  // The demo contract: formula 021 at 100 %, the patient's share taken as 30 % of the amount.
  EXPECT_TRUE(formules.contains(N("021 - Ticket modérateur"))) << formules.join(u';').toStdString();
  EXPECT_TRUE(formules.contains(N("041 - Pourcentage de la dépense"))) << formules.join(u';').toStdString();
  EXPECT_EQ(p.rembcomp, Montant::DepuisCentimes(p.baseremb.centimes() * 30 / 100)) << questions();
  EXPECT_EQ(ctx->feuille.facfse.STSidentModule, N("DEMOSTS"));

  // The save: the member number the complementary tiers payant asks for, a
  // treating doctor, the payment frame reached; Yes to record him.
  m.definirTexte(N("noadh"), N("ADH00001"));
  m.definirValeur(N("Checkjemt"), 1);
  QWidget* regle = fs.fenetre()->controle(N("Montantregle"));
  regle->setFocus();
  m.donnerFocus(N("Montantregle"));
  QApplication::processEvents();
  ASSERT_TRUE(m.c(N("enregreg")).actif) << questions();
  qobject_cast<QPushButton*>(fs.fenetre()->controle(N("enregreg")))->click();
  QSqlQuery q;
  ASSERT_TRUE(Attendre([&] {
    q = ctx->bases->executer(N("SELECT SDES_CODE FROM stockage_DES"));
    return q.next();
  })) << questions();
  const qint32 facture = q.value(0).toInt();
  q = ctx->bases->executer(N("SELECT COUNT(*) FROM stockage_STS WHERE SSTS_CODE_STOCK = ?"), {facture});
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toInt(), 0) << questions();
  // What the mailbox detail view's STS button shows: the groups one box each.
  transmission::boites::AfficherGroupes(*ctx, facture, true);
  const QString vues = QString::fromStdString(questions());
  EXPECT_TRUE(vues.contains(N("Facture %1, Groupe STS N°1").arg(facture))) << vues.toStdString();
  EXPECT_TRUE(vues.contains(N("En ENTREE"))) << vues.toStdString();
  EXPECT_TRUE(vues.contains(N("En SORTIE"))) << vues.toStdString();
}

}  // namespace
