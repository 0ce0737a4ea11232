// The care-pathway settings windows from the main window of a new workspace:
// Paramètres › Parcours de soins (after the double warning), the CCAM
// regroupement codes and the fellow-doctor import under Tables Diverses.
#include "fenetre_principale_test.h"

#include "data/tests/bases_test.h"
#include "rules/fenetres/parcours_fenetres.h"
#include "velorand/utf8_qt.h"

#include <QDialog>
#include <QTimer>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

QStringList ouvertesParcours;
// Each window says who it is and closes as soon as it runs.
void fermerAussitotParcours(QWidget* w) {
  ouvertesParcours << w->objectName() + u'|' + w->windowTitle();
  QTimer::singleShot(0, w, [w] { static_cast<QDialog*>(w)->reject(); });
}

class MenuParcours : public FenetreTest {
 protected:
  MenuParcours() {
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    ouvertesParcours.clear();
    ctx->services.regles.essaiFenetres = &fermerAussitotParcours;
  }
};

TEST_F(MenuParcours, ChaqueEntreeOuvreSaFenetre) {
  FrmMain& f = creer();
  for (const char* e : {"parcspeexcl", "parcsituexcl", "mnuparregroup", "impconff"})
    EXPECT_TRUE(f.menu().entree(N(e))->isEnabled()) << e;

  // The two warnings answered Yes, then the window.
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  f.menu().entree(N("parcspeexcl"))->trigger();
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  f.menu().entree(N("parcsituexcl"))->trigger();
  f.menu().entree(N("impconff"))->trigger();
  EXPECT_EQ(ouvertesParcours, (QStringList{N("frmparspecia|Paramétrage spécialités exclues et contextes particuliers"),
                                   N("frmparexclusitu|Critères d'exclusion du parcours de soins"),
                                   N("frmimpconf|Importer une table de confrères à partir de ORVOmed")}));
  // A No to the first warning opens nothing.
  ouvertesParcours.clear();
  boites.repondre(Dialogues::Non);
  f.menu().entree(N("parcsituexcl"))->trigger();
  EXPECT_TRUE(ouvertesParcours.isEmpty());
}

}  // namespace
