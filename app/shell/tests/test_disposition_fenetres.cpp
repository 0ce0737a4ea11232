// The "Fenêtre" menu's layout commands: storing the layout, and the reset of
// every window's layout keys from the shipped copy of the main INI.
#include "fenetre_principale_test.h"

#include "shell/reglages_principale.h"

#include <QToolBar>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class Disposition : public FenetreTest {
 protected:
  // Writes the copy that the reset reads. A key left out of the given text counts as absent from
  // the delivery, which the reset treats differently from a key with a value.
  void livrer(const std::string& contenu) { velorand::testing::writeFile(ws.path("ref/vlsoin.ini"), contenu); }
};

TEST_F(Disposition, LEnregistrementEcritLaBarreDEtatEtLEtatDeLaFenetre) {
  FrmMain& f = creer();
  f.ActiveMenus(false);
  f.enregtaille_Click();
  EXPECT_EQ(lire("general", "statusbar"), QStringLiteral("Non"));
  EXPECT_EQ(lire("general", "etatinit"), QStringLiteral("0"));
}

TEST_F(Disposition, RepondreNonNeCopieRienEtUneCopieManquanteEstNommee) {
  ecrire("signfse", "col5width", "1234");
  livrer("[general]\nMainLeft=10\n");
  FrmMain& f = creer();
  f.ActiveMenus(false);
  boites.repondre(Dialogues::Non);
  f.mnureinitwin_Click();
  // Stops the test here if no box came up, since the next line indexes the first question.
  ASSERT_GE(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].boutonParDefaut, 1);  // No is the default
  EXPECT_EQ(lire("signfse", "col5width"), QStringLiteral("1234"));
  EXPECT_EQ(lire("general", "statusbar"), QStringLiteral("Non"));  // the layout is still stored

  // Only the file goes, its folder stays. With Yes as the answer, the missing copy alone must keep
  // the stored keys from being touched.
  QFile::remove(QString::fromStdString(ws.path("ref/vlsoin.ini")));
  boites.repondre(Dialogues::Oui);
  f.ReinitPositionsFenetres();
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Opération impossible : le fichier ") + CheminIniLivre(ctx->espace) +
                                                  QStringLiteral(" est introuvable."));
  EXPECT_TRUE(CheminIniLivre(ctx->espace).endsWith(QStringLiteral("/ref/vlsoin.ini")));
  // A workspace made before keeps its copy in "Ref": read there when it is the only one.
  velorand::testing::writeFile(ws.path("Ref/vlsoin.ini"), "[general]\nMainLeft=10\n");
  // The path is worked out anew at each call, so the same context now gives the other folder.
  EXPECT_TRUE(CheminIniLivre(ctx->espace).endsWith(QStringLiteral("/Ref/vlsoin.ini")));
  EXPECT_EQ(lire("signfse", "col5width"), QStringLiteral("1234"));
}

TEST_F(Disposition, LaRazRecopieLesClesPresentesOteLesAbsentesEtMontreLaBarreLivree) {
  // One key for each case: col5width is missing from the delivered section, col1width is delivered
  // as 900, the whole [retours] section is missing, and "autre" is no layout key, so it must
  // survive although the copy lacks it.
  ecrire("signfse", "col5width", "1234");
  ecrire("signfse", "col1width", "1");
  ecrire("retours", "top", "77");
  ecrire("general", "autre", "garde");
  livrer("[general]\nMainLeft=1500\nMainTop=1500\nMainWidth=9000\nMainHeight=6000\n"
         "[signfse]\ncol1width=900\n[options]\nopbouti=1\nopboutigi=0\n");
  FrmMain& f = creer();
  f.ActiveMenus(false);
  boites.repondre(Dialogues::Oui);
  f.ReinitPositionsFenetres();
  EXPECT_EQ(lire("signfse", "col1width"), QStringLiteral("900"));
  EXPECT_EQ(lire("signfse", "col5width"), QStringLiteral("#absent"));
  EXPECT_EQ(lire("retours", "top"), QStringLiteral("#absent"));
  EXPECT_EQ(lire("general", "autre"), QStringLiteral("garde"));
  EXPECT_EQ(lire("options", "opbouti"), QStringLiteral("1"));
  EXPECT_EQ(lire("options", "opboutitx"), QStringLiteral("#absent"));
  // The INI holds twips, 15 to the pixel here: 1500 / 15 = 100, 9000 / 15 = 600 and 6000 / 15 =
  // 400.
  EXPECT_EQ(f.pos(), QPoint(100, 100));
  EXPECT_EQ(f.size(), QSize(600, 400));
  // Bar 0 follows opbouti=1 and bar 1 opboutigi=0. isVisibleTo gives the bar's own state even if
  // the window itself is not shown.
  EXPECT_TRUE(f.barres().barre(0)->isVisibleTo(&f));
  EXPECT_FALSE(f.barres().barre(1)->isVisibleTo(&f));
}

}  // namespace
