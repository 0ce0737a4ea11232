// The detailed entry window's geometry in twips: rows, scroll bars, frames
// and the tab sequence, with the worked values of the window's design.
#include "acts/detail/geometrie_detail.h"
#include "acts/detail/modele_detail.h"

#include <gtest/gtest.h>

namespace velorand::acts {
namespace {

// The limit is strict: 865 + 345 = 1210 twips still give one row, 1211 give two. With 325 twips
// more for each further row, 4099 passes 3810 but not 4135, hence 10 rows. A frame of 300, too low
// for a row, still counts one.
TEST(GeometrieDetail, LesLignesTiennentDansLaHauteurDuCadreCompteeAvecCelleDuChamp) {
  const struct {
    double hauteur;
    int rangees;
  } cas[] = {{1082, 1}, {1915, 4}, {4099, 10}, {300, 1}, {865.0 + 345, 1}, {865.0 + 346, 2}};
  for (const auto& c : cas) EXPECT_EQ(RangeesPourCadre(c.hauteur), c.rangees) << c.hauteur;
}

// The top is 420 + 325 × row, so row 4 starts at 1720. A field is 345 high on a step of 325, so
// neighbouring rows overlap by 20 twips; left and width stay those of row 0.
TEST(GeometrieDetail, LesLignesSontPlaceesUnPasPlusBasAvecLesColonnesDeLaLigneZero) {
  for (int i : {0, 1, 4, 11, 13}) {
    EXPECT_EQ(RectangleChamp(QStringLiteral("presta"), i), QRect(780, 420 + 325 * i, 915, 345));
    EXPECT_EQ(RectangleChamp(QStringLiteral("rmo"), i).top(), 420 + 325 * i);
    EXPECT_EQ(RectangleChamp(QStringLiteral("caccam"), i), QRect(8310, 420 + 325 * i, 435, 345));
  }
  EXPECT_EQ(ChampsNGAP().size(), 15);
  EXPECT_EQ(ChampsCCAM().size(), 21);
  const ChampRangee* montant = ChampGrille(QStringLiteral("montant"));
  ASSERT_NE(montant, nullptr);
  EXPECT_EQ(montant->bulle, QStringLiteral("Montant facturé "));
  EXPECT_TRUE(montant->aDroite);
  EXPECT_EQ(ChampGrille(QStringLiteral("comp"))->bulle,
            QStringLiteral("Complément prestation (Click gauche ou touche + pour visualiser la liste)"));
  EXPECT_TRUE(ChampGrille(QStringLiteral("presta"))->verrouille);
  EXPECT_FALSE(ChampGrille(QStringLiteral("presta"))->arretTab);
  EXPECT_TRUE(ChampGrille(QStringLiteral("nomenc"))->arretTab);
}

TEST(GeometrieDetail, LesEntetesDeGrilleOntLeurCouleurDeFond) {
  const ModeleDetailCCAM m;
  // Colours are held with red in the low byte: 0xC0C0FF is blue 192, green 192, red 255. The -1
  // expected of Label1(15) can be no 24-bit colour.
  for (const char* n : {"Label1(9)", "Label1(2)", "Label1(8)", "Label1(11)", "Label1(1)", "Label1(3)", "Label1(0)",
                        "Label1(4)", "Label1(12)", "Label1(5)", "Label1(13)", "Label1(6)", "Label1(7)"})
    EXPECT_EQ(m.c(QString::fromLatin1(n)).fond, 0xC0C0FF) << n;  // RGB 255, 192, 192
  EXPECT_EQ(m.c(QStringLiteral("LabelCCAM(15)")).fond, 0xC0E0FF);  // RGB 255, 224, 192
  // The complementary frame's label is no header.
  EXPECT_EQ(m.c(QStringLiteral("Label1(15)")).fond, -1);
}

TEST(GeometrieDetail, LaDateDeSoinsEtLaLigneTapeeSontSeulementMontrees) {
  const ModeleDetailCCAM m;
  for (const char* n : {"datprest(0)", "saisie(0)"}) {
    EXPECT_TRUE(m.verrouille(QString::fromLatin1(n))) << n;
    EXPECT_FALSE(m.arretTab(QString::fromLatin1(n))) << n;
  }
  EXPECT_EQ(m.c(QStringLiteral("datprest(0)")).fond, 0x80FF80);
  EXPECT_EQ(m.c(QStringLiteral("saisie(0)")).fond, 0xFFFFFF);
}

// Once the bar shows, its maximum is the highest first line: 12 NGAP lines on 11 rows give 12 - 11
// + 1 = 2. CCAM counts the add row as one more line, so 5 lines on 5 rows already show the bar and
// give 2.
TEST(GeometrieDetail, BarresDeDefilementPlagesEtHauteurs) {
  // NGAP: 11 rows and 11 lines hidden, 12 lines shown with maximum 2.
  BarreDefilement n = NGAP_AfficherScrollbar(11, 11);
  EXPECT_FALSE(n.visible);
  EXPECT_EQ(n.maximum, 11);
  n = NGAP_AfficherScrollbar(11, 12);
  EXPECT_TRUE(n.visible);
  EXPECT_EQ(n.maximum, 2);
  // Ten rows span 9 × 325 + 345 = 3270 twips, from the top of the first to the bottom of the last.
  EXPECT_EQ(NGAP_AfficherScrollbar(10, 0).hauteur, 3270);
  // CCAM: 5 rows with 4 lines hidden (maximum 1), 5 lines shown (2), none: 0.
  BarreDefilement c = DETCCAM_AfficherScrollbar(5, 4);
  EXPECT_FALSE(c.visible);
  EXPECT_EQ(c.maximum, 1);
  c = DETCCAM_AfficherScrollbar(5, 5);
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.maximum, 2);
  c = DETCCAM_AfficherScrollbar(5, 0);
  EXPECT_EQ(c.maximum, 0);
  EXPECT_EQ(c.minimum, 1);
  EXPECT_EQ(DETCCAM_AfficherScrollbar(4, 0).hauteur, 1335);
}

TEST(GeometrieDetail, LeRedimensionnementGardeLaLargeurEtLaHauteurMinimale) {
  EXPECT_EQ(TailleFenetreDetail({12000, 5000}), QSize(9600, 6500));
  EXPECT_EQ(TailleFenetreDetail({9000, 9000}), QSize(9600, 9000));
}

// The heights of the shown frames add up to 4099 in a window of 6500 and to 6599 in one of 9000. A
// hidden frame's share goes to the others: without the 665 of executant, three frames take 665 / 3
// each. Tops are rounded one after another, so infos can be a twip off the sum: in the second case
// 665, 2768, 4683, then 6598.
TEST(GeometrieDetail, CadresDesSeptLignesDOptions) {
  const struct {
    bool e, n, c;
    int hauteur;
    double executant, recherche, ngap, ccam;  // heights, 0: not shown
    int infos;  // the frames' tops are rounded as they stack
  } cas[] = {
      {true, true, true, 6500, 665, 1270, 1082, 1082, 4099},
      {true, true, true, 9000, 665, 1770 + 1000 / 3.0, 1582 + 1000 / 3.0, 1582 + 1000 / 3.0, 6598},
      {false, true, true, 6500, 0, 1270 + 665 / 3.0, 1082 + 665 / 3.0, 1082 + 665 / 3.0, 4100},
      {true, true, false, 6500, 665, 0, 3434, 0, 4099},
      {true, false, true, 6500, 665, 1770 + 41, 0, 1582 + 41, 4099},
      {false, true, false, 6500, 0, 0, 4099, 0, 4099},
      {false, false, true, 6500, 0, 1770 + 373.5, 0, 1582 + 373.5, 4100},
      {false, true, false, 9000, 0, 0, 6599, 0, 6599},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(::testing::Message() << c.e << c.n << c.c << ' ' << c.hauteur);
    const CadresDetail r = DET_AfficherFrames({9600, c.hauteur}, c.e, c.n, c.c);
    const auto h = [](const std::optional<QRectF>& f) { return f ? f->height() : 0.0; };
    EXPECT_DOUBLE_EQ(h(r.executant), c.executant);
    EXPECT_DOUBLE_EQ(h(r.recherche), c.recherche);
    EXPECT_DOUBLE_EQ(h(r.ngap), c.ngap);
    EXPECT_DOUBLE_EQ(h(r.ccam), c.ccam);
    EXPECT_EQ(r.infos.top(), c.infos);
    EXPECT_EQ(r.hautBoutons, c.infos + 1525);
    EXPECT_EQ(*r.executantVisible, c.e);
    if (r.ngap) {
      EXPECT_EQ(r.ngap->width(), 9400);
    }
  }
  // Each top is the one above plus its height: 665 + 1270 = 1935, then 3017, then 4099 for infos,
  // and 1525 more for the buttons.
  const CadresDetail tous = DET_AfficherFrames({9600, 6500}, true, true, true);
  EXPECT_EQ(tous.recherche->top(), 665);
  EXPECT_EQ(tous.ngap->top(), 1935);
  EXPECT_EQ(tous.ccam->top(), 3017);
  EXPECT_EQ(tous.hautBoutons, 5624);
  // Neither grid: FrameInfos on top, nothing else changed.
  const CadresDetail aucun = DET_AfficherFrames({9600, 6500}, true, false, false);
  // These are optionals, so presence is tested: a visibility holding false would still count as
  // set and fail here.
  EXPECT_FALSE(aucun.executant || aucun.executantVisible || aucun.ngapVisible);
  EXPECT_EQ(aucun.infos.top(), 0);
  EXPECT_EQ(aucun.hautBoutons, 1525);
}

TEST(GeometrieDetail, OrdreDeTabulationPourDeuxLignesNgapEtTroisCcam) {
  const QStringList s = DET_SequenceTabulation(2, 3);
  // 19 entries before the grids, 2 × 10 for NGAP, 3 × 20 for CCAM and 6 after make 105. The
  // assertion stops the test before at() could run past a shorter list.
  ASSERT_EQ(s.size(), 105);
  EXPECT_EQ(s.at(0), QStringLiteral("Frameexecutant"));
  EXPECT_EQ(s.at(18), QStringLiteral("Command5"));
  EXPECT_EQ(s.at(19), QStringLiteral("rmo(0)"));   // position 20
  EXPECT_EQ(s.at(38), QStringLiteral("epdate(1)"));  // position 39
  EXPECT_EQ(s.at(39), QStringLiteral("RE(0)"));    // position 40
  EXPECT_EQ(s.at(98), QStringLiteral("caccam(2)"));  // position 99
  EXPECT_EQ(s.mid(99), (QStringList{"ald", "radionbis", "NoFINESS", "IdFiliere", "Command3", "Command2"}));
}

}  // namespace
}  // namespace velorand::acts
