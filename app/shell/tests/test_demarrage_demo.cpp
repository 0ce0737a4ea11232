// The demo workspace goes straight to work: its first start asks the PIN and
// nothing else (the questions a practice answers are answered by the demo).
#include "programme_demo.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "common/profil.h"

#include <QRadioButton>
#include <QSqlQuery>

namespace {

using namespace velorand;

TEST(DemarrageDemo, SeulLeCodePorteurEstDemande) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  const std::string questions = p.questions();
  EXPECT_NE(questions.find("Sécurité CPS"), std::string::npos) << questions;
  for (const char* absent : {"caractéristiques de votre carte CPS", "Recopie des conventions", "Options praticien",
                             "Caisse Primaire", "=== Velorand"})
    EXPECT_EQ(questions.find(absent), std::string::npos) << absent << "\n" << questions;
  // The standard conventions are there for the card's speciality all the same.
  ASSERT_TRUE(p.ctx->bases);
  QSqlQuery q = p.ctx->bases->executer(QStringLiteral("select count(*) from mutuelles4 where specialite = 1"));
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toInt(), 0);
}

// A workstation that may not sign desynchronised ([general] okdesynchro=0)
// whose default signature is that mode ([options] signerfse140=3): after the
// start-up the care sheet's "Désynchronisé" is neither selected nor offered,
// the card has been read and the sheet signs in the normal mode.
TEST(DemarrageDemo, SansDesynchroLaFeuilleNeLeChoisitPas) {
  essai::ProgrammeDemo p;
  p.preparer = [](const QString& ini) {
    ASSERT_TRUE(EcrireTexte(ini, "general", "okdesynchro", QStringLiteral("0")));
    ASSERT_TRUE(EcrireTexte(ini, "options", "signerfse140", QStringLiteral("3")));
  };
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  EXPECT_TRUE(p.ctx->cartes.codeporteurvalide);
  EXPECT_GT(p.ctx->cartes.cps.situec, 0);
  QWidget* formsoin = p.fenetres->formsoin()->fenetre();
  auto* desynchronise = qobject_cast<QRadioButton*>(
      p.fenetres->formsoin()->fenetre()->controle(QLatin1String(caresheet::formsoin::kSignatureDesynchronisee)));
  auto* normal = qobject_cast<QRadioButton*>(
      p.fenetres->formsoin()->fenetre()->controle(QLatin1String(caresheet::formsoin::kSignatureNormale)));
  ASSERT_TRUE(formsoin && desynchronise && normal);
  EXPECT_FALSE(desynchronise->isChecked());
  EXPECT_FALSE(desynchronise->isEnabled());
  EXPECT_TRUE(normal->isChecked());
  EXPECT_FALSE(p.fenetres->formsoin()->DesynchroniseSelectionne());
  // Clicked, the greyed option stays unselected.
  desynchronise->click();
  EXPECT_FALSE(desynchronise->isChecked());
  EXPECT_TRUE(normal->isChecked());
}

}  // namespace
