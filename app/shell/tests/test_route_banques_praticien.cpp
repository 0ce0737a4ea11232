// The care sheet's bank list follows the practitioner who becomes current,
// on a new demo workspace as the program runs it: a bank stored before the
// start-up is offered once the practitioner has logged in by name and
// password; a bank stored meanwhile (by another workstation) once the card
// is read again through "Lire CPS".
#include "programme_demo.h"

#include "common/espace.h"
#include "data/bases.h"
#include "shell/fenetres/menu_principal.h"
#include "velorand/utf8_qt.h"

#include <QAction>

namespace {

using namespace velorand;

QStringList banques(essai::ProgrammeDemo& p) {
  return p.fenetres->formsoin()->modele().c(N("Combobanque")).elements;
}

TEST(RouteBanquesPraticien, UneBanqueEnregistreeProposeeApresLaConnexion) {
  essai::ProgrammeDemo p;
  p.carte.clear();
  // The bases made before the start-up, as a workstation that ran before; a bank stored there.
  p.preparer = [&p](const QString& ini) {
    auto bases = data::BasesDonnees::ouvrir(data::LireParametresBases(ini, EspaceTravail{QString::fromStdString(p.ws.root())}));
    bases->executer(N("insert into banque (nom) values (?)"), {N("Crédit Agricole")});
  };
  // No card at start, then the login; every other box takes its default.
  ASSERT_NO_FATAL_FAILURE(p.demarrer("Ok\nlogin=demolibre:demo\n"));
  EXPECT_FALSE(p.ctx->cartes.codeporteurvalide);
  EXPECT_EQ(banques(p), QStringList{N("Crédit Agricole")}) << p.questions();
}

TEST(RouteBanquesPraticien, LaCarteRelueRechargeLaListe) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  EXPECT_TRUE(banques(p).isEmpty());
  p.ctx->bases->executer(N("insert into banque (nom) values (?)"), {N("Crédit Lyonnais")});
  p.ctx->bases->executer(N("insert into banque (nom) values (?)"), {N("Banque Postale")});
  // "Lire CPS": the card read as a new one, its practitioner current again.
  QAction* lire = p.frm->menu().entree(N("entcps"));
  ASSERT_TRUE(lire && lire->isEnabled());
  lire->trigger();
  EXPECT_TRUE(p.ctx->cartes.codeporteurvalide) << p.questions();
  EXPECT_EQ(banques(p), QStringList({N("Banque Postale"), N("Crédit Lyonnais")})) << p.questions();
}

}  // namespace
