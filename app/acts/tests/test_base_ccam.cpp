// The CCAM base of the run, its parameters, the version box and the first
// word of a list entry.
#include "acts/base_ccam.h"

#include "acts/tests/referentiel_test.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Runs the opening of the CCAM base, its parameters and its version text on a workspace whose ini
// files and reference the tests write themselves. The context remembers an open base, so a test
// that needs a failing or different opening must write its ini file before the first
// CCAM_OuvrirBase. Resolving the path keeps nothing and follows the files at each call. Messages
// pile up until Boites() is called, which returns them and empties the list, so every check on it
// covers what was shown since the previous call.
class BaseCCAM : public AvecReferentielCCAM {};

TEST_F(BaseCCAM, SOuvreUneFoisEtGardeSesParametres) {
  OuvrirBases();
  EXPECT_TRUE(CCAM_OuvrirBase(*ctx, ctx->fichierinilocal));
  // Later calls read nothing: another file, section and key change nothing.
  EXPECT_TRUE(CCAM_OuvrirBase(*ctx, QStringLiteral("/nulle/part.ini"), QStringLiteral("x"), QStringLiteral("y")));
  EXPECT_TRUE(Boites().isEmpty());

  // A name that was never written reads as an empty text, so this check has to come before the
  // first write.
  EXPECT_EQ(CCAM_LireParametre(*ctx, QStringLiteral("VersionReferentiel")), QString());
  EXPECT_TRUE(CCAM_EcrireParametre(*ctx, QStringLiteral("VersionReferentiel"), QStringLiteral("TEST0100")));
  // Writing the same name again replaces its value: the read below gives TEST0200, not the first
  // TEST0100.
  EXPECT_TRUE(CCAM_EcrireParametre(*ctx, QStringLiteral("VersionReferentiel"), QStringLiteral("TEST0200")));
  EXPECT_EQ(CCAM_LireParametre(*ctx, QStringLiteral("VersionReferentiel")), QStringLiteral("TEST0200"));
  // A name is a bound value, quote included.
  EXPECT_TRUE(CCAM_EcrireParametre(*ctx, QStringLiteral("l'autre"), QStringLiteral("1")));
  EXPECT_EQ(CCAM_LireParametre(*ctx, QStringLiteral("l'autre")), QStringLiteral("1"));
}

TEST_F(BaseCCAM, UneBaseManquanteNommeSonReglage) {
  // The setting must be in place before the opening, and this test does not call OuvrirBases
  // first: a base already open would make CCAM_OuvrirBase return true without looking at the
  // missing file.
  velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[general]\nbaseccam=c:\\velorand\\bd\\Absente.mdb\n");
  EXPECT_FALSE(CCAM_OuvrirBase(*ctx, ctx->fichierinilocal));
  // The message shows the path after its translation into the workspace, not the Windows form
  // written in the ini file, so the expected text is built with the same translation.
  const QString chemin = ctx->espace.chemin(QStringLiteral("c:\\velorand\\bd\\Absente.mdb"));
  // Comparing the whole list also proves that cause and advice come in a single box. The
  // translated path appears twice in it, and the ini file named at the end is the one passed to
  // the call.
  EXPECT_EQ(Boites(), QStringList{QStringLiteral("Orvo - Gestion de la CCAM|Erreur 3024 : Fichier '") + chemin +
                                  QStringLiteral("' introuvable.\r\n\r\nImpossible d'ouvrir la base de données CCAM (") +
                                  chemin + QStringLiteral(")\r\nVérifiez la présence de la base et le paramètre "
                                                          "[general/baseccam] du fichier '") +
                                  ctx->fichierinilocal + u'\''});
  // A failed opening leaves the flag down, so the context does not pass for one with an open base.
  EXPECT_FALSE(ctx->actes.baseCCAMouverte);
}

TEST_F(BaseCCAM, CheminPrisDAbordDansOrvoccam) {
  // With the key set in vlsoin.ini, its value comes back exactly as written.
  velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[general]\nbaseccam=/depuis/vlsoin.mdb\n");
  EXPECT_EQ(CheminBaseCCAM(*ctx, ctx->fichierinilocal, QStringLiteral("general"), QStringLiteral("baseccam")),
            QStringLiteral("/depuis/vlsoin.mdb"));
  // Both files now hold the key and orvoccam.ini wins. The new answer also shows that the path is
  // read again at each call.
  velorand::testing::writeFile(ws_.path("etc/orvoccam.ini"), "[general]\nbaseccam=/depuis/orvoccam.mdb\n");
  EXPECT_EQ(CheminBaseCCAM(*ctx, ctx->fichierinilocal, QStringLiteral("general"), QStringLiteral("baseccam")),
            QStringLiteral("/depuis/orvoccam.mdb"));
  // Emptying both files takes the key away from each, which leads to the built-in default,
  // c:\velorand\bd\CCAM.mdb, translated into the workspace.
  velorand::testing::writeFile(ws_.path("etc/orvoccam.ini"), "");
  velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "");
  EXPECT_EQ(CheminBaseCCAM(*ctx, ctx->fichierinilocal, QStringLiteral("general"), QStringLiteral("baseccam")),
            ctx->espace.chemin(QStringLiteral("c:\\velorand\\bd\\CCAM.mdb")));
}

// Golden text, reviewed once by hand.
TEST_F(BaseCCAM, BoiteDeVersion) {
  Referentiel(kReferentielTest);
  CCAM_AfficherVersion(*ctx);
  EXPECT_EQ(Boites(), QStringList{QStringLiteral("Orvo - Gestion de la CCAM|Version de la CCAM utilisée : \r\n\r\n"
                                                 "Version du réferentiel : TEST0100\r\n"
                                                 "Version base CCAM : 57.00\r\n"
                                                 "Date de modification : 15/01/2025\r\n"
                                                 "Variante référentiel : 1\r\n"
                                                 "Commentaire : Référentiel de test\r\n"
                                                 "Version partie logicielle : 5.50\r\n")});
  // A date of another length is shown as it is.
  Referentiel("version|V2|58.00|20250115|2|c|6.00\nacte|AAAA001|1|20200101||1|1|N|A|0|N||C|L|\n");
  EXPECT_TRUE(CCAM_TexteVersion(*ctx).contains(QStringLiteral("\r\nDate de modification : 20250115\r\n")));
  // A reference that cannot be loaded: the library's message first, then
  // the box with what there is (nothing).
  velorand::testing::writeFile(ws_.path("srt/test.srt"), "illisible\n");
  // The library keeps the reference it has loaded, so it is ended and started again to make it
  // read the spoiled file.
  sv_.ORVOSV_SRT_TermLIB();
  EXPECT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0xDF00);
  // Discards the boxes shown so far; the single box counted further down then belongs to
  // CCAM_TexteVersion alone.
  Boites();
  // Each label stays with an empty value after it, so the text keeps its layout when nothing could
  // be read.
  EXPECT_EQ(CCAM_TexteVersion(*ctx), QStringLiteral("Version de la CCAM utilisée : \r\n\r\n"
                                                    "Version du réferentiel : \r\n"
                                                    "Version base CCAM : \r\n"
                                                    "Date de modification : \r\n"
                                                    "Variante référentiel : \r\n"
                                                    "Commentaire : \r\n"
                                                    "Version partie logicielle : \r\n"));
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 1);
  EXPECT_TRUE(b[0].contains(QStringLiteral("Impossible de charger le référentiel CCAM"))) << b[0].toStdString();
}

// The word ends at the first space or tab, and nothing is trimmed beforehand: a leading space
// therefore gives an empty word, as an empty entry does.
TEST(PremierMot, EntreesDeListe) {
  EXPECT_EQ(CCAM_PremierMot(QStringLiteral("ADE Actes d'échographie")), QStringLiteral("ADE"));
  EXPECT_EQ(CCAM_PremierMot(QStringLiteral(" ADE Actes")), QString());
  EXPECT_EQ(CCAM_PremierMot(QStringLiteral("ADE\t")), QStringLiteral("ADE"));
  EXPECT_EQ(CCAM_PremierMot(QString()), QString());
}

}  // namespace
