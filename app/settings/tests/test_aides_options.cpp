// The option helpers: the entry-line count per speciality in the general
// parameter file, the copy tool's lookup, the controls the two boxes switch,
// the digit keys and the backup change mark.
#include "settings_test.h"
#include "common/tests/contexte_essai.h"

#include "common/touches_saisie.h"
#include "settings/aides_options.h"

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

class Aides : public ::testing::Test {
 protected:
  Aides() {
    ctx.fichierinilocal = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    general = QString::fromStdString(ws.path("etc/velorand.ini"));
  }
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  QString general;
};

TEST_F(Aides, LignesDeSaisieParSpecialite) {
  // No general parameter file: 2.
  QString code = QStringLiteral(" 1 ");
  EXPECT_EQ(RecupNbLignesSaisie(ctx, code), 2);
  EXPECT_EQ(code, QStringLiteral("01"));
  // Code 01 redirected to the section of code 05.
  EcrireTexte(general, "specia01", "specia", QStringLiteral("specia05"));
  EcrireTexte(general, "specia05", "nbligs1", QStringLiteral("4"));
  code = QStringLiteral("01");
  EXPECT_EQ(RecupNbLignesSaisie(ctx, code), 4);
  code = QStringLiteral("5");
  EXPECT_EQ(RecupNbLignesSaisie(ctx, code), 4);
  qint16 n = 6;
  code = QStringLiteral("01");
  ASSERT_TRUE(SauveNbLignesSaisie(ctx, code, n));
  EXPECT_EQ(LireTexte(general, "specia05", "nbligs1"), QStringLiteral("6"));
  EXPECT_EQ(LireTexte(general, "specia01", "nbligs1", QStringLiteral("#absent")), QStringLiteral("#absent"));
  // A key specia that does not begin with "specia" is not followed, as the care sheet reads it.
  EcrireTexte(general, "specia01", "specia", QStringLiteral("autre"));
  EXPECT_EQ(RecupNbLignesSaisie(ctx, code), 2);
  // Brought between 1 and 20.
  struct Cas {
    qint16 saisi, ecrit;
  };
  for (const Cas& c : {Cas{0, 1}, Cas{25, 20}, Cas{-3, 1}, Cas{20, 20}}) {
    n = c.saisi;
    code = QStringLiteral("07");
    ASSERT_TRUE(SauveNbLignesSaisie(ctx, code, n));
    EXPECT_EQ(n, c.ecrit);
    EXPECT_EQ(LireTexte(general, "specia07", "nbligs1"), QString::number(c.ecrit));
  }
  // Letters read as 0; another general file named by the main INI.
  EcrireTexte(general, "specia07", "nbligs1", QStringLiteral("abc"));
  EXPECT_EQ(RecupNbLignesSaisie(ctx, code), 0);
  EcrireTexte(ctx.fichierinilocal, "general", "velorandini", QStringLiteral("autre.ini"));
  EXPECT_EQ(RecupNbLignesSaisie(ctx, code), 2);
}

TEST_F(Aides, AntiSlashEtOutilDeCopie) {
  EXPECT_EQ(AjouterAntiSlash(QStringLiteral("/srv/sauvegarde")), QStringLiteral("/srv/sauvegarde/"));
  EXPECT_EQ(AjouterAntiSlash(QStringLiteral("/srv/sauvegarde/")), QStringLiteral("/srv/sauvegarde/"));
  EXPECT_EQ(AjouterAntiSlash(QString()), QStringLiteral("/"));
  EXPECT_FALSE(UtiliserRobocopy(ctx));
  velorand::testing::writeFile(ws.path("etc/robocopy.exe"), "x");
  EXPECT_TRUE(UtiliserRobocopy(ctx));
}

TEST(AidesOptions, ControlesEtTouches) {
  EXPECT_EQ(ControlesCCAM().size(), 8);
  EXPECT_TRUE(ControlesCCAM().contains(QStringLiteral("wact")));
  EXPECT_EQ(ControlesSTS(), (QStringList{QStringLiteral("wstsauto"), QStringLiteral("wstsinfo"),
                                         QStringLiteral("lblformdef"), QStringLiteral("formdef")}));
  EXPECT_TRUE(BoitesChiffres().contains(QStringLiteral("wact")));
  // é typed in wact gives 2.
  EXPECT_EQ(ConvertirToucheChiffre(0xE9, false), '2');
  MarqueSauvegarde m;
  m.chargementEnCours = true;
  m.changement();
  EXPECT_FALSE(m.sauvegardeModifiee);
  m.chargementEnCours = false;
  m.changement();
  EXPECT_TRUE(m.sauvegardeModifiee);
}

}  // namespace
