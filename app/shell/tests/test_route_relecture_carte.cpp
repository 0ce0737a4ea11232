// The same card read again over its own sheet ("Lire carte Vitale"), on a new
// demo workspace as the program runs it (offscreen, the simulated reader):
// the member number the card's AMC data carry comes back to the sheet, and
// what the reading unticks of the user's ticks, as the rights and the
// treating-doctor records decide ("Comp./Mut." reset by the beneficiary's
// display, "je suis le méd. traitant" without a recorded treating doctor), is
// said in the status bar, so that it is ticked again before the save.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

TEST(RouteRelectureCarte, LesCasesDecocheesParLaRelectureSontDites) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(p.lireVitale(false));
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  EXPECT_EQ(m.c(N("noadh")).texte, N("12345678"));
  ASSERT_EQ(m.c(N("tpcomp")).valeur, 1) << p.questions();
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);

  const qint32 patient = ctx.idpatientcourant;
  ctx.idpatientcourant = 0;
  p.frm->menu().entree(N("entvitale"))->trigger();
  ASSERT_TRUE(essai::Attendre([&] { return ctx.idpatientcourant == patient && ctx.cartes.benec > 0; }))
      << p.questions();
  EXPECT_NE(p.questions().find("Les demandes de tiers payant complémentaire sont réinitialisées"), std::string::npos)
      << p.questions();
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  EXPECT_EQ(m.c(N("noadh")).texte, N("12345678"));
  EXPECT_EQ(m.c(N("Checkjemt")).valeur, 0);
  const QString etat = p.frm->barreEtat().texte(0);
  EXPECT_TRUE(etat.startsWith(N("Lecture de la carte : ")) && etat.contains(N("« je suis le méd. traitant »")))
      << etat.toStdString();
  EXPECT_EQ(etat.contains(N("« Comp./Mut. »")), m.c(N("tpcomp")).valeur != 1) << etat.toStdString();
}

}  // namespace
