// The manual complementary amounts reached from the care sheet on a new demo
// workspace as the program wires it (offscreen, the simulated reader): a
// practitioner without the tarification service, the demo Vitale card read,
// "C" typed on the first line, the sheet in AMC tiers payant, "Part complémentaire"
// then Yes opens "Définition manuelle des montants complémentaires", whose
// "&Enregistrer" records the act's default as a forced amount.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

TEST(RouteMtCompManuel, PartComplementaireSansLeService) {
  essai::ProgrammeDemo demo;
  // The PIN; the card's messages; the date's; then the question of "Part complémentaire".
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\nOui\n"));
  ContexteApplication& ctx = *demo.ctx;
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  // The practitioner's own choice: the card's contract, whose convention has
  // the service on, does not turn it on again.
  ctx.cartes.praticien.utilisationSTS = ctx.cartes.praticien.utilisationSTSpraticien = false;

  // A sheet dated yesterday: the card reading brings it to today (the date's message).
  const QString hier = QDate::currentDate().addDays(-1).toString(N("dd/MM/yyyy"));
  m.definirTexte(N("datefds"), hier);
  m.definirTexte(N("datact(0)"), hier);
  ASSERT_NO_FATAL_FAILURE(demo.lireVitale());
  ASSERT_GT(ctx.cartes.benec, 0);

  essai::TaperActeC(fs);
  ASSERT_FALSE(ctx.feuille.facfse.prest[1].presta.isEmpty()) << demo.questions();  // the GP consultation
  // The sheet in AMC tiers payant: "Comp./Mut." ticked, the card's contract known.
  m.definirValeur(N("tpcomp"), 1);
  ASSERT_EQ(ctx.feuille.facfse.tpcomp, N("O")) << demo.questions();

  const sheet::prestation_facturee& a = ctx.feuille.facfse.prest[1];
  const Montant defaut = a.baseremb - a.rembamo - a.mtm;
  EXPECT_TRUE(essai::Repondre(N("MtCompManuel"), [&] { m.cliquer(N("BtnSTS")); }, [&](QWidget* f) {
    EXPECT_EQ(f->windowTitle(), N("Définition manuelle des montants complémentaires"));
    QTimer::singleShot(0, f->findChild<QPushButton*>(N("Command1")), &QPushButton::click);
  })) << demo.questions();
  EXPECT_NE(demo.questions().find("Définition manuelle des montants complémentaires"), std::string::npos);
  EXPECT_TRUE(a.rembcompforce);
  EXPECT_EQ(a.rembcomp, defaut);
  EXPECT_TRUE(a.forcageAMC.contient(N("1")));
}

}  // namespace
