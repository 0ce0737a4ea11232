// The invoice mode "TLA" of the care sheet on a workstation with the
// portable terminal ([general] TLA=1), on a new demo workspace as the program
// runs it: offered to the demo general practitioner, refused to a card whose
// speciality (36) cannot use the terminal.
#include "velorand_dossiers.h"
#include "programme_demo.h"

#include "common/profil.h"
#include "velorand/utf8_qt.h"

namespace {

using namespace velorand;

void avecTerminal(essai::ProgrammeDemo& p) {
  p.preparer = [](const QString& ini) { EcrireTexte(ini, "general", "TLA", N("1")); };
}

TEST(RouteTLASpecialite, OffertAuMedecinGeneraliste) {
  essai::ProgrammeDemo p;
  avecTerminal(p);
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  const EtatControle& tla = p.fenetres->formsoin()->modele().c(N("mdfse(4)"));
  EXPECT_TRUE(tla.visible);
  EXPECT_TRUE(tla.actif) << p.questions();
  EXPECT_TRUE(p.ctx->parametres.tlaactif);
}

TEST(RouteTLASpecialite, RefuseALaSpecialite36) {
  essai::ProgrammeDemo p;
  avecTerminal(p);
  // The demo card, its situation of speciality 36.
  std::string carte = velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/cps-medecin.carte");
  const std::string::size_type i = carte.find("specialite = 01");
  ASSERT_NE(i, std::string::npos);
  carte.replace(i, 15, "specialite = 36");
  p.carte = p.ws.path("cps-specialite-36.carte");
  velorand::testing::writeFile(p.carte, carte);
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ASSERT_EQ(cards::SpecialiteSituationCourante(p.ctx->cartes.cps).trimmed(), N("36"));
  const EtatControle& tla = p.fenetres->formsoin()->modele().c(N("mdfse(4)"));
  // The terminal is still the workstation's (the option shown), not this practitioner's.
  EXPECT_TRUE(tla.visible);
  EXPECT_FALSE(tla.actif) << p.questions();
  EXPECT_FALSE(p.ctx->parametres.tlaactif) << "not in use for this practitioner";
}

}  // namespace
