// The road of a new user through the main window's care-sheet commands, on a
// new demo workspace as the program wires it (offscreen, the simulated
// reader): a sheet dated yesterday, the demo Vitale card put in the reader,
// Fonction › "Lire carte Vitale": the date brought to today and the card's
// beneficiary read; "C" typed on the first line, then Edition ›
// "Recopier prestation au&jourd'hui" (F5) and "le &lendemain" (F6): three
// lines, priced; Edition › "Revenir au premier acte".
#include "espace_demo.h"
#include "programme_demo.h"
#include "repondeur_pin.h"
#include "velorand_lancer.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmmain.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velorand;

using essai::Attendre;

TEST(RouteCommandesFeuille, LireCarteVitalePuisRecopierLesActes) {
  essai::ProgrammeDemo demo;
  // The PIN; the date's message.
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  std::unique_ptr<ContexteApplication>& ctx = demo.ctx;
  std::unique_ptr<shell::FenetresProgramme>& fenetres = demo.fenetres;
  shell::FrmMain* fenetre = demo.frm;
  auto questions = [&] { return demo.questions(); };
  shell::MenuPrincipal& menu = fenetre->menu();
  caresheet::FeuilleSoinsFormsoin& fs = *fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();

  const QDate aujourdhui = QDate::currentDate();
  const QString hier = aujourdhui.addDays(-1).toString(N("dd/MM/yyyy"));
  m.definirTexte(N("datefds"), hier);
  m.definirTexte(N("datact(0)"), hier);
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  ASSERT_TRUE(menu.entree(N("entvitale"))->isEnabled());
  menu.entree(N("entvitale"))->trigger();
  ASSERT_TRUE(Attendre([&] { return ctx->idpatientcourant != 0; })) << questions();
  EXPECT_NE(questions().find("La date de la facture est modifiée par la date du jour : " +
                             aujourdhui.toString(N("dd/MM/yyyy")).toStdString()),
            std::string::npos)
      << questions();
  EXPECT_EQ(m.c(N("datefds")).texte, aujourdhui.toString(N("dd/MM/yyyy")));
  EXPECT_GT(ctx->cartes.benec, 0);

  essai::TaperActeC(fs);
  const Montant un = ctx->feuille.facfse.mttotal;
  ASSERT_GT(un, Montant()) << questions();
  menu.entree(N("recnow"))->trigger();
  menu.entree(N("reclen"))->trigger();
  const auto& lignes = ctx->feuille.saisiefse;
  EXPECT_EQ(lignes[1].prestasaisie, N("C"));
  EXPECT_EQ(lignes[1].datesaisie, aujourdhui.toString(N("dd/MM/yyyy")));
  EXPECT_EQ(lignes[2].datesaisie, aujourdhui.addDays(1).toString(N("dd/MM/yyyy")));
  EXPECT_EQ(ctx->feuille.facfse.mttotal, un + un + un) << questions();
  menu.entree(N("premacte"))->trigger();
  EXPECT_EQ(m.c(N("datact(2)")).texte, aujourdhui.addDays(1).toString(N("dd/MM/yyyy")));

}

// "&Enregistrer la position des fenêtres" while the care sheet shows its
// insured side: its size goes to the "v" keys, the "r" keys keep theirs.
TEST(RouteCommandesFeuille, EnregistrerLaPositionCoteAssure) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  ASSERT_NE(fs.Formsoin(), nullptr);
  EcrireTexte(demo.ini, "general", "largeurrfsoin", N("1111"));
  EcrireTexte(demo.ini, "general", "hauteurrfsoin", N("2222"));
  fs.controleur().btrecto_Click();
  ASSERT_TRUE(fs.CoteAssure());
  demo.frm->menu().entree(N("enregtaille"))->trigger();
  EXPECT_EQ(LireTexte(demo.ini, "general", "largeurrfsoin"), N("1111"));
  EXPECT_EQ(LireTexte(demo.ini, "general", "hauteurrfsoin"), N("2222"));
  EXPECT_GT(LireEntier(demo.ini, "general", "largeurvfsoin", 0), 0);
  EXPECT_GT(LireEntier(demo.ini, "general", "hauteurvfsoin", 0), 0);
  EXPECT_EQ(LireTexte(demo.ini, "general", "statusbar"), N("Oui"));
}

}  // namespace
