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
#include "shell/programme/fenetres_programme.h"
#include "velorand_application.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

QString N(const char* t) { return QString::fromUtf8(t); }

TEST(RouteSTS, PartComplementaireOuvreLAssistancePuisFermerAppliqueLesMontants) {
  velorand::testing::ApplicationTests();
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\nOk\nOk\nNon\n"));
  std::unique_ptr<ContexteApplication>& ctx = demo.ctx;
  auto questions = [&] { return demo.questions(); };
  shell::MenuPrincipal& menu = demo.frm->menu();
  FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  ModeleFormsoin& m = fs.modele();
  // A sheet dated yesterday: the card's reading brings it to today.
  const QString hier = QDate::currentDate().addDays(-1).toString(N("dd/MM/yyyy"));
  m.definirTexte(N("datefds"), hier);
  m.definirTexte(N("datact(0)"), hier);
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  menu.entree(N("entvitale"))->trigger();
  ASSERT_TRUE(Attendre([&] { return ctx->idpatientcourant != 0; })) << questions();
  // The practitioner uses the complementary tarification.
  ctx->bases->executer(N("UPDATE praticien SET utilisationSTS = 1, STSassistanceAuto = 0 WHERE idps = ?"),
                       {ctx->cartes.praticien.idpscourant});
  ctx->cartes.praticien.utilisationSTS = true;
  ctx->cartes.praticien.STSassistanceAuto = false;
  essai::TaperActeC(fs);
  ASSERT_GT(ctx->feuille.facfse.mttotal, Montant()) << questions();

  // The stand-in's answers to the button's call and to the one "&Fermer" makes:
  // the demo contract's formulas, 15 € for the act.
  const std::string reponse =
      "groupe|1450|DEMOSTS|1.00\n"
      "groupe|1610|1|||C||2500||||||||1750|1500\n"
      "groupe|3710|1|021|0\n"
      "groupe|3760|1|021|Ticket modérateur\n"
      "groupe|3760|1|041|Pourcentage de la dépense\n"
      "groupe|3720|021\n";
  velorand::testing::writeFile(demo.ws.path("sts/tarification.txt"), reponse + "---\n" + reponse);
  QStringList formules;
  const bool vu = essai::Repondre(N("frmSTS"), [&] { m.cliquer(N("BtnSTS")); }, [&](QWidget* w) {
    auto* f = static_cast<facturation::FrmSTS*>(w);
    // The formulas tab: its act list goes to the first act.
    f->SSTab1->setCurrentIndex(2);
    for (int i = 0; i < f->ComboFormule->count(); ++i) formules << f->ComboFormule->itemText(i);
    f->Command1->click();
  });
  ASSERT_TRUE(vu) << questions();
  EXPECT_EQ(formules, (QStringList{N("021 - Ticket modérateur"), N("041 - Pourcentage de la dépense")}));
  const prestation_facturee& p = ctx->feuille.facfse.prest[1];
  EXPECT_EQ(p.rembcomp, Montant::DepuisCentimes(1500)) << questions();
  EXPECT_EQ(p.FormuleSTSacte.typegroupe, 3710);
  EXPECT_EQ(ctx->feuille.facfse.STSidentModule, N("DEMOSTS"));
}

}  // namespace
