// "&Transmission..." opens ParamEnv; automatic sending switched there starts
// or stops the main window's TimerEnvoiAuto at once.
#include "fenetre_principale_test.h"

#include "transmission/reglages/fenetres/param_env_fenetre.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class ParametresTransmission : public FenetreTest {};

TEST_F(ParametresTransmission, LEnvoiAutomatiqueDemarreOuArreteLaMinuterie) {
  FrmMain& f = creer();
  EXPECT_TRUE(f.menu().branche(QStringLiteral("paramtrans")));
  QTimer& t = f.minuteries().TimerEnvoiAuto;
  EXPECT_FALSE(t.isActive());
  // Answers the open ParamEnv: automatic sending as asked, then OK.
  auto repondre = [](bool envoiauto) {
    QTimer::singleShot(0, [envoiauto] {
      auto* p = qobject_cast<transmission::FenParamEnv*>(QApplication::activeModalWidget());
      ASSERT_NE(p, nullptr);
      p->envoiauto->setChecked(envoiauto);
      p->btnok->click();
    });
  };
  repondre(true);
  f.paramtrans_Click();
  EXPECT_TRUE(t.isActive());
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "envoiauto"), QStringLiteral("1"));
  repondre(false);
  f.paramtrans_Click();
  EXPECT_FALSE(t.isActive());
}

}  // namespace
