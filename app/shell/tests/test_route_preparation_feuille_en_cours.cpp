// "Préparation des factures" opened over a typed, unsaved care sheet, on a new
// demo workspace as the program wires it (offscreen, the simulated reader):
// the question of a sheet left behind is asked as quitting asks it (keep it in
// the draft, drop it, or go back); going back leaves the sheet as it was and
// opens no preparation.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

TEST(RoutePreparationFeuilleEnCours, RevenirALaFeuilleAnnuleLaPreparation) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrerAvecActeC());
  ContexteApplication& ctx = *demo.ctx;
  ASSERT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C")) << demo.questions();
  ASSERT_EQ(demo.script->reponsesRestantes(), 0u);
  // The preparation window, closed at once when it opens.
  bool ouverte = false;
  QTimer guet;
  QObject::connect(&guet, &QTimer::timeout, [&] {
    QWidget* f = QApplication::activeModalWidget();
    if (!f || !f->windowTitle().startsWith(N("Préparation des factures"))) return;
    ouverte = true;
    f->close();
  });
  guet.start(50);
  auto preparer = [&](Dialogues::Reponse reponse) {
    ouverte = false;
    const std::size_t avant = demo.script->questions().size();
    demo.script->repondre(reponse);
    demo.frm->menu().entree(N("trSign"))->trigger();
    QApplication::processEvents();
    const auto& q = demo.script->questions();
    EXPECT_EQ(q.size(), avant + 1) << demo.questions();
    if (q.size() == avant + 1) {
      EXPECT_TRUE(q.back().texte.startsWith(N("Attention la feuille précédente va être annulée !")));
      EXPECT_TRUE(q.back().texte.contains(N("Oui : la garder dans le brouillon")));
      EXPECT_EQ(q.back().boutons, Dialogues::Boutons::OuiNonAnnuler);
    }
  };

  // Annuler: back to the sheet, as it was; no preparation.
  preparer(Dialogues::Annuler);
  EXPECT_FALSE(ouverte);
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  EXPECT_GT(ctx.cartes.benec, 0);

  // Non: the sheet dropped, the preparation opens.
  preparer(Dialogues::Non);
  EXPECT_TRUE(ouverte);
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_EQ(ctx.cartes.benec, 0);
  guet.stop();
}

}  // namespace
