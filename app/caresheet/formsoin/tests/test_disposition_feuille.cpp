// The care sheet's geometry: the act lines loaded and removed, the minimum
// size, the act grid's rows and columns, the prescription block, the
// beneficiary names, the care-pathway and payment panels, the button bar and
// the assured side, each from the settings and sizes the layout reads.
#include "caresheet/formsoin/disposition_feuille.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// The numbers come in the order left, height, width, top, with height before width, unlike QRect.
// They are cast to qint16, so they must stay within its range. `tit` is read as UTF-8 because
// titles such as "Arrêt de travail" hold accents.
ElementFeuille element(const char* pan, const char* tit, int gau, int hau, int lar, int top) {
  ElementFeuille e;
  e.pan = QString::fromLatin1(pan);
  e.tit = QString::fromUtf8(tit);
  e.gau = static_cast<qint16>(gau);
  e.hau = static_cast<qint16>(hau);
  e.lar = static_cast<qint16>(lar);
  e.top = static_cast<qint16>(top);
  return e;
}

// A physician's sheet: every panel shown, 8 lines.
ParamFeuille medecin(int lignes = 8) {
  ParamFeuille p;
  p.nblignesfeuille = static_cast<qint16>(lignes);
  p.couleurpg = 0x800000;
  p.couleurpp = 0xC0FFFF;
  p.couleurpl = 0xE0E0E0;
  p.titregeneral = QStringLiteral("feuille de soins médecin");
  // Panel sizes and places are thousandths of the acts side. On a side 10000 by 10000 this one
  // lands at (0, 400), 5000 wide and 2000 high.
  p.elements[0] = element("1", "Identification du praticien", 0, 200, 500, 40);
  p.elements[1] = element("1", "", 500, 200, 500, 40);
  p.elements[2] = element("1", "Arrêt de travail", 0, 100, 500, 250);
  p.elements[3] = element("1", "", 500, 100, 500, 250);
  p.elements[4] = element("1", "Bénéficiaire des soins", 0, 80, 1000, 360);
  p.elements[5] = element("1", "Prestations", 0, 520, 680, 450);
  p.elements[6] = element("1", "Paiement", 690, 300, 310, 670);
  p.elements[7] = element("1", "Parcours", 690, 200, 310, 450);
  // The order here is by hand, not by place: 13 comes before 12, and the index alone decides which
  // control an element drives. These three carry a caption and a shown flag only; their sizes stay
  // 0.
  p.elements[13] = element("1", "par", 0, 0, 0, 0);
  p.elements[12] = element("1", "traitement prescrit le", 0, 0, 0, 0);
  p.elements[14] = element("1", "identification prescripteur", 0, 0, 0, 0);
  // Columns of the act grid, in thousandths of the grid's own width and not of the acts side: 250
  // + 450 + 3 * 100 = 1000, so they fill it exactly.
  p.elements[51] = element("1", "date", 0, 0, 250, 0);
  p.elements[52] = element("1", "codes des actes", 250, 0, 450, 0);
  p.elements[53] = element("1", "O", 700, 0, 100, 0);
  p.elements[54] = element("1", "P", 800, 0, 100, 0);
  p.elements[55] = element("1", "S", 900, 0, 100, 0);
  return p;
}

// `lignesChargees` is the number of act lines already present in the design. It must agree with
// the last loaded index handed to MettreEnPage: the default 8 goes with the {7, false} of the
// tests below.
Disposition formulaire(QSize taille, int lignesChargees = 8) {
  Disposition d = Disposition::Dessin(lignesChargees);
  d[N("Formsoin")].r = QRect(QPoint(0, 0), taille);
  return d;
}

TEST(Disposition, LignesChargeesEtDechargeesSelonLeNombreDeLignes) {
  Disposition d = formulaire({12000, 9000});
  EXPECT_EQ(MettreEnPage(d, medecin(12), {7, false}), 11);
  for (const QString& t : TableauxLigne()) EXPECT_TRUE(d.contient(t + QStringLiteral("(11)"))) << t.toStdString();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(d[Indice("bta", i)].legende.value_or(QString()), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(d[Indice("datact", i)].visible.value_or(false));
  }
  EXPECT_EQ(MettreEnPage(d, medecin(8), {11, false}), 7);
  for (const QString& t : TableauxLigne()) {
    EXPECT_FALSE(d.contient(t + QStringLiteral("(8)"))) << t.toStdString();
    EXPECT_TRUE(d.contient(t + QStringLiteral("(7)"))) << t.toStdString();
  }
  // Element 0 is the design's and stays.
  EXPECT_EQ(MettreEnPage(d, medecin(1), {7, false}), 0);
  EXPECT_TRUE(d.contient(N("cp(0)")));
  EXPECT_FALSE(d.contient(N("cp(1)")));
}

TEST(Disposition, UneFenetreTropPetiteEstAgrandieAvantToutPlacement) {
  // 8000 by 5000 is below the minimum, so the sizes expected below all follow from the enlarged
  // form. A panel still computed from 8000 would be 5630 wide instead of 9435 - 2370 = 7065.
  Disposition d = formulaire({8000, 5000});
  MettreEnPage(d, medecin(), {7, false});
  EXPECT_EQ(d[N("Formsoin")].r.size(), QSize(LargeurMinFeuille, HauteurMinFeuille));
  // The acts side: form width less the options, form height less the button bar.
  EXPECT_EQ(d[N("SSPanelverso")].r.size(), QSize(9435 - 2370, 6060 - 375));
  EXPECT_EQ(d[N("optfds")].r, QRect(9435 - 2370, 0, 2370, 6090));
  // The switch buttons under the options, the bar at the bottom, full width.
  EXPECT_EQ(d[N("btverso")].r.topLeft(), QPoint(9435 - 2370, 6090 + 50));
  EXPECT_EQ(d[N("SSPanelbt")].r.topLeft(), QPoint(0, 6060 - d[N("SSPanelbt")].hauteur()));
  EXPECT_EQ(d[N("SSPanelbt")].largeur(), 9435 - 2370);
}

TEST(Disposition, PanneauxEnMilliemesDuCoteActes) {
  // The size is chosen for round results: 12370 - 2370 for the options and 10375 - 375 for the
  // button bar leave 10000 both ways, so one thousandth is 10 twips.
  Disposition d = formulaire({12370, 10375});
  MettreEnPage(d, medecin(), {7, false});
  // WV = 10000, HV = 10000.
  EXPECT_EQ(d[N("SSPanel1(5)")].r, QRect(0, 4500, 6800, 5200));
  EXPECT_EQ(d[N("SSPanel1(0)")].r, QRect(0, 400, 5000, 2000));
  EXPECT_EQ(d[N("Panelparcours")].r, QRect(6900, 4500, 3100, 2000));
  EXPECT_EQ(d[N("Panelpai(0)")].r, QRect(6900, 6700, 3100, 3000));
  EXPECT_EQ(d[N("Labpres(5)")].legende.value_or(QString()), QStringLiteral("Prestations"));
  EXPECT_EQ(d[N("Labpres(5)")].largeur(), 6800);
  EXPECT_EQ(d[N("SSPanel1(5)")].fond, Blanc);
  EXPECT_EQ(d[N("SSPanel1(0)")].fond, 0xC0FFFF);
  EXPECT_EQ(d[N("Label1")].legende.value_or(QString()), QStringLiteral("feuille de soins médecin"));
  // Panel 4 keeps its caption, the others lose it.
  EXPECT_FALSE(d[N("SSPanel1(4)")].legende.has_value());
  // The "?" default tells a caption set to empty from one that was not set at all: the first
  // passes, the second fails.
  EXPECT_EQ(d[N("SSPanel1(2)")].legende.value_or(N("?")), QString());
  EXPECT_EQ(d[N("Label24")].largeur(), 5000);
  // Element 7 with pan "1" comes to the front.
  EXPECT_EQ(d.premierPlan, QStringList{N("Panelparcours")});
}

TEST(Disposition, LignesEtColonnesDeLaGrilleDActes) {
  Disposition d = formulaire({12370, 10375});
  MettreEnPage(d, medecin(), {7, false});
  const int W5 = 6800, H5 = 5200;
  const int hL = dessin::HauteurTexte;
  const Placement& e0 = d[N("Labpres(0)")];
  EXPECT_EQ(e0.r, QRect(0, dessin::HauteurTitre, W5 / 4, dessin::HauteurEntetes));
  for (int i = 0; i < 8; ++i) {
    // Lines follow one another every text height plus 5, starting at the bottom of the first
    // column's heading.
    const int y = (hL + 5) * i + e0.bas();
    EXPECT_EQ(d[Indice("bta", i)].r, QRect(0, y, 330, hL)) << i;
    // The date box starts 30 under the line button's right edge and runs from 300 to 1710, so it
    // also overlaps the act box, which starts at 1700, by 10.
    EXPECT_EQ(d[Indice("datact", i)].r, QRect(330 - 30, y, W5 / 4 - 330 + 40, hL)) << i;
    EXPECT_EQ(d[Indice("cp", i)].r, QRect(W5 / 4, y, W5 * 45 / 100, hL)) << i;
    // Columns 2 to 4 use their own top and height (0 here).
    EXPECT_EQ(d[Indice("ordo", i)].r, QRect(W5 * 7 / 10, (hL + 5) * i, W5 / 10, hL)) << i;
  }
  // The filler below the last line, the grid being higher.
  const int basDernier = d[N("bta(7)")].bas();
  EXPECT_TRUE(d[N("Label26")].visible.value_or(false));
  // The filler takes the full grid height H5, not what is left under the last line, so it reaches
  // beyond the panel's bottom.
  EXPECT_EQ(d[N("Label26")].r, QRect(0, basDernier + 20, W5 - 20, H5));
}

TEST(Disposition, BourrageSeulementAuDelaDe20TwipsRestants) {
  // Grid height = bottom of the last line + 20 exactly: no filler.
  ParamFeuille p = medecin(4);
  // Four lines have only three gaps of 5 between them: three full steps, then one bare text
  // height.
  const int bas = dessin::HauteurTitre + dessin::HauteurEntetes + (dessin::HauteurTexte + 5) * 3 + dessin::HauteurTexte;
  Disposition d = formulaire({12370, 10375}, 4);
  d[N("SSPanel1(5)")].r = QRect(0, 0, 5000, bas + 20);
  // Called directly, since MettreEnPage would size the grid panel again from element 5 and lose
  // the exact height set here.
  PlacerGrilleActes(d, p);
  // With `true` as the default, a visibility that was not set fails too: the label must have been
  // hidden expressly. The checks on shown controls use `false` for the same reason.
  EXPECT_FALSE(d[N("Label26")].visible.value_or(true));
  // One twip more makes 21 left over, and the filler appears: the comparison is strict.
  d[N("SSPanel1(5)")].r.setHeight(bas + 21);
  PlacerGrilleActes(d, p);
  EXPECT_TRUE(d[N("Label26")].visible.value_or(false));
}

TEST(Disposition, ColonneCacheeEtGrilleCachee) {
  ParamFeuille p = medecin();
  p.elements[53].pan = N("0");
  Disposition d = formulaire({12370, 10375});
  MettreEnPage(d, p, {7, false});
  EXPECT_FALSE(d[N("Labpres(2)")].visible.value_or(true));
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(d[Indice("ordo", i)].visible.value_or(true));
    // The next column, driven by element 54, must not go with the hidden one.
    EXPECT_TRUE(d[Indice("prescs", i)].visible.value_or(false));
  }

  // Grid panel hidden: no line control moved or shown.
  p = medecin();
  p.elements[5].pan = N("0");
  Disposition e = formulaire({12370, 10375});
  // Taken before the layout, as the reference for controls that must not move.
  const Disposition avant = e;
  MettreEnPage(e, p, {7, false});
  EXPECT_FALSE(e[N("SSPanel1(5)")].visible.value_or(true));
  for (int i = 0; i < 8; ++i)
    for (const QString& t : TableauxLigne()) {
      const QString nom = t + u'(' + QString::number(i) + u')';
      EXPECT_EQ(e[nom].r, avant.at(nom).r) << nom.toStdString();
      // Visibility must be left unset, which is stricter than hidden: the lines were not touched
      // at all.
      EXPECT_FALSE(e[nom].visible.has_value()) << nom.toStdString();
    }
}

TEST(Disposition, FenetreCacheeEtMontreeSaufFenetreModaleOuverte) {
  Disposition d = formulaire({12370, 10375});
  MettreEnPage(d, medecin(), {7, false});
  EXPECT_TRUE(d.formeCacheeMontree);
  // The first pass left the flag raised. It has to be cleared here, so that the check below tells
  // what the second pass does on its own.
  d.oublierChangements();
  MettreEnPage(d, medecin(), {7, true});
  EXPECT_FALSE(d.formeCacheeMontree);
}

class BlocPrescription : public ::testing::Test {
 protected:
  BlocPrescription() : d(formulaire({12370, 10375})), p(medecin()) {}
  // Sizes the two panels by hand and runs the prescription step alone. Panel 0 is higher than
  // `hauteur` by the height of Labprescripteur(3), so the block itself comes out `hauteur` high. A
  // change to `p` must be made before this call.
  void placer(int largeur, int hauteur) {
    d[N("SSPanel1(0)")].r = QRect(0, 0, largeur, hauteur + d[N("Labprescripteur(3)")].hauteur());
    d[N("SSPanel1(1)")].r = QRect(0, 0, largeur, hauteur);
    PlacerBlocPrescription(d, p);
  }
  Disposition d;
  ParamFeuille p;
};

TEST_F(BlocPrescription, BlocEtroitGardeLesLargeursDesChamps) {
  // Copied before placing, to compare with the design's widths. In this test the name hides the
  // namespace `dessin`.
  const Disposition dessin = d;
  placer(1800, 1400);
  for (const char* nom : {"combosaiprescripteur(1)", "saiprescripteur(0)", "saiprescripteur(1)", "saiprescripteur(2)"})
    EXPECT_EQ(d[N(nom)].largeur(), dessin.at(N(nom)).largeur()) << nom;
  EXPECT_EQ(d[N("Check6")].r, dessin.at(N("Check6")).r);
}

TEST_F(BlocPrescription, BlocLargeEtireLesChamps) {
  placer(3000, 1400);
  const Placement& combo = d[N("combosaiprescripteur(1)")];
  // 420 stays free on the right: the combo ends at 2580, and the two fields below line up on it.
  EXPECT_EQ(combo.droite(), 3000 - 420);
  EXPECT_EQ(d[N("saiprescripteur(0)")].droite(), combo.droite());
  EXPECT_EQ(d[N("saiprescripteur(1)")].droite(), 3000 - 420);
  const Placement& s2 = d[N("saiprescripteur(2)")];
  const Placement& c6 = d[N("Check6")];
  // The field gives way to Check6 beside it. Wherever the field starts, Check6 ends at 3000 - 320
  // - 50 + 20 = 2650.
  EXPECT_EQ(s2.largeur(), 3000 - (s2.gauche() + 320) - c6.largeur() - 50);
  EXPECT_EQ(c6.haut(), s2.haut());
  EXPECT_EQ(c6.gauche(), s2.droite() + 20);
  EXPECT_EQ(d[N("Panelpresc")].fond, p.couleurpp);
}

TEST_F(BlocPrescription, SecondBlocCentreDansUnBlocHaut) {
  placer(3000, 1500);
  EXPECT_EQ(d[N("Panelpresc")].hauteur(), 1500);
  EXPECT_EQ(d[N("Panelpresc2")].haut(), 240);
  // Placed again on the same layout: the top must go back from 240 to 0 and not keep the earlier
  // place.
  placer(3000, 900);
  EXPECT_EQ(d[N("Panelpresc2")].haut(), 0);
  EXPECT_FALSE(d[N("Panelpresc2")].visible.value_or(true));
}

TEST_F(BlocPrescription, IdentifiantCacheMasqueSonLibelleEtLaZoneRpps) {
  p.elements[14].pan = N("0");
  placer(3000, 1400);
  EXPECT_FALSE(d[N("saiprescripteur(2)")].visible.value_or(true));
  EXPECT_FALSE(d[N("Labprescripteur(2)")].visible.value_or(true));
  EXPECT_FALSE(d[N("Check6")].visible.value_or(true));
  // Hiding element 14 affects the identifier field, its label and Check6 only; the rest of the
  // block stays shown.
  EXPECT_TRUE(d[N("saiprescripteur(1)")].visible.value_or(false));
  EXPECT_TRUE(d[N("combosaiprescripteur(1)")].visible.value_or(false));
  EXPECT_EQ(d[N("Labprescripteur(0)")].legende.value_or(QString()), QStringLiteral("traitement prescrit le"));
}

TEST(NomsBeneficiaire, LUnAuDessusDeLAutreOuCoteACote) {
  Disposition d = formulaire({12370, 10375});
  ParamFeuille p = medecin();
  d[N("SSPanel1(4)")].r = QRect(0, 0, 6200, 240 + 900);
  PlacerNomsBeneficiaire(d, p);
  const int h = dessin::HauteurTexte;
  // What two text rows leave of the 900 under the title is split into three equal gaps: above,
  // between and below. It is kept as a double so that rounding happens once, on the final
  // position.
  const double g = (900 - 2 * h) / 3.0;
  EXPECT_EQ(d[N("labnomprenom")].r, QRect(0, 240, 6200, 900));
  // For 6200 the field starts at 2067 and is 4000 wide.
  EXPECT_EQ(d[N("t(2)")].r, QRect(qRound(6200 / 3.0), qRound(240 + g), qRound(6200 / 1.55), h));
  EXPECT_EQ(d[N("t(3)")].r.topLeft(), QPoint(qRound(6200 / 3.0), qRound(240 + h + 2 * g)));

  // Too low for two rows: side by side.
  d[N("SSPanel1(4)")].r = QRect(0, 0, 5600, 240 + 400);
  PlacerNomsBeneficiaire(d, p);
  const Placement& t2 = d[N("t(2)")];
  // Side by side, the left edge is a fixed 2000 and no longer a third of the width, which would be
  // 1867. The two fields are 1770 wide each and end at 5540, 60 short of the panel's edge.
  EXPECT_EQ(t2.r.topLeft(), QPoint(2000, 270));
  EXPECT_EQ(t2.largeur(), (5600 - 60 - 2000) / 2);
  EXPECT_EQ(d[N("t(3)")].r, QRect(t2.droite(), 270, t2.largeur(), h));
}

TEST(Parcours, LaHauteurEtLaLargeurRestantesSontPartagees) {
  Disposition d = formulaire({12370, 10375});
  ParamFeuille p = medecin();
  d[N("SSPanel1(2)")].r.setWidth(5000);
  // Wide enough for the three boxes on one row.
  d[N("Panelparcours")].r = QRect(0, 0, 4900, 1145);
  PlacerParcours(d, p);
  // First result kept, then the same layout is placed again 800 wider and 400 higher. The shifts
  // expected below hold only if the second pass does not add to the places left by the first.
  const Disposition serre = d;
  d[N("Panelparcours")].r = QRect(0, 0, 5700, 1545);
  PlacerParcours(d, p);
  // 100 more at each of the three rows' gaps.
  EXPECT_EQ(d[N("Checkjemt")].haut(), serre.at(N("Checkjemt")).haut() + 100);
  EXPECT_EQ(d[N("Labnommed")].haut(), serre.at(N("Labnommed")).haut() + 200);
  EXPECT_EQ(d[N("nomoriente")].haut(), serre.at(N("nomoriente")).haut() + 200);
  EXPECT_EQ(d[N("listmt")].haut(), serre.at(N("listmt")).haut() + 300);
  // 200 to the right; listmt a quarter of the spare width short of panel 2's width.
  for (const char* nom : {"Labnommed", "labparsoin", "nomoriente", "nomorientebis", "listmt"})
    EXPECT_EQ(d[N(nom)].gauche(), serre.at(N(nom)).gauche() + 200) << nom;
  const Placement& liste = d[N("listmt")];
  // Spare width is counted beyond 3484: (5700 - 3484) / 4 = 554, against 354 for 4900, hence the
  // shift of 200. The list ends at 5000 - 554 = 4446.
  EXPECT_EQ(liste.droite(), 5000 - (5700 - 3484) / 4);
  const Placement& nom = d[N("nomoriente")];
  const Placement& prenom = d[N("prenomoriente")];
  EXPECT_EQ(nom.largeur(), qRound(d[N("nomorientebis")].largeur() * 2 / 3.0));
  // The first name box overlaps the name box by 30.
  EXPECT_EQ(prenom.gauche(), nom.droite() - 30);
  EXPECT_EQ(d[N("titreparcours")].legende.value_or(QString()), QStringLiteral("Parcours"));
  EXPECT_EQ(d[N("Checkdeclmt")].gauche(), d[N("Checkjemt")].droite() + 50);
}

// A panel narrower than its three boxes (the first size at 1024 x 768): the
// last two on a second row, the rows under them lower, and the list and the
// name boxes within the panel, not to panel 2's width.
TEST(Parcours, UnPanneauEtroitPrendDeuxRangeesDeZones) {
  Disposition d = formulaire({12370, 10375});
  ParamFeuille p = medecin();
  // Deliberately wider than the pathway panel: a list still sized on panel 2 would go past 2625
  // and fail below.
  d[N("SSPanel1(2)")].r.setWidth(5000);
  d[N("Panelparcours")].r = QRect(0, 0, 2625, 2205);
  PlacerParcours(d, p);
  const Placement& jemt = d[N("Checkjemt")];
  const Placement& declmt = d[N("Checkdeclmt")];
  const Placement& pasmt = d[N("Checkpasmt")];
  EXPECT_EQ(declmt.r.topLeft(), QPoint(15, jemt.bas() + 15));
  EXPECT_EQ(pasmt.r.topLeft(), QPoint(declmt.droite() + 50, declmt.haut()));
  // The second row of boxes must push the name down, or the two would overlap.
  EXPECT_GT(d[N("nomoriente")].haut(), declmt.bas());
  for (const char* nom : {"Checkjemt", "Checkdeclmt", "Checkpasmt", "listmt", "nomorientebis", "prenomoriente"})
    EXPECT_LE(d[N(nom)].droite(), 2625 + 30) << nom;
  EXPECT_LE(d[N("listmt")].bas(), 2205);
}

TEST(Paiement, ColonneEtZoneDePaiement) {
  Disposition d = formulaire({12370, 10375});
  ParamFeuille p = medecin();
  d[N("Panelpai(0)")].r = QRect(0, 0, 4200, 3000);
  d[N("Labpres(1)")].r = QRect(0, 240, 1000, 400);
  PlacerPaiement(d, p);
  // The column takes its heading's place and size from the grid heading Labpres(1), so both
  // headings stay level.
  EXPECT_EQ(d[N("Label6(0)")].r, QRect(0, 240, 1000, 400));
  EXPECT_EQ(d[N("c(5)")].haut(), 640 + 30);
  EXPECT_EQ(d[N("Label18")].haut(), d[N("c(5)")].bas() + 30);
  const Placement& f8 = d[N("Frame8")];
  EXPECT_EQ(f8.r, QRect(1030, 240, 4200 - 1030, 3000 - 240));
  // The payment area is 4200 - 1030 = 3170 wide, which leaves 3050 for the bank list. The fields
  // on the right are all aligned on that list's right edge.
  const int L = f8.largeur() - 120;
  EXPECT_EQ(d[N("Combobanque")].largeur(), L);
  EXPECT_EQ(d[N("Label13")].haut(), qRound(f8.hauteur() / 1.5));
  EXPECT_EQ(d[N("Combobanque")].haut(), d[N("Label13")].bas());
  EXPECT_EQ(d[N("SSCommand1(0)")].droite(), d[N("Combobanque")].droite());
  EXPECT_EQ(d[N("datenc")].droite(), d[N("Combobanque")].droite());
  EXPECT_EQ(d[N("Comboreglement")].droite(), d[N("datenc")].gauche() - 60);
  EXPECT_EQ(d[N("Montantregle")].haut(), d[N("Label14")].haut() - 80);
  EXPECT_EQ(d[N("c(5)")].fond, p.couleurpp);
  EXPECT_EQ(d[N("Label25")].bas(), 3000);

  // Element 6 hidden: arranged all the same, colours left as they were.
  Disposition e = formulaire({12370, 10375});
  p.elements[6].pan = N("0");
  e[N("Panelpai(0)")].r = QRect(0, 0, 4200, 3000);
  e[N("Labpres(1)")].r = QRect(0, 240, 1000, 400);
  PlacerPaiement(e, p);
  EXPECT_EQ(e[N("Frame8")].r, f8.r);
  // -1 is the colour the control had before the layout: hiding the element skips the colouring but
  // not the placing.
  EXPECT_EQ(e[N("c(5)")].fond, -1);
}

TEST(DispositionBarreBoutons, QuatreBoutonsEgaux) {
  Disposition d = formulaire({12370, 10375});
  d[N("SSPanelverso")].r.setWidth(8300);
  PlacerBarreBoutons(d);
  // Four buttons and five gaps of 60, both ends included: (8300 - 300) / 4 = 2000. The last one
  // starts at 6240 and ends at 8240.
  const int l = (8300 - 300) / 4;
  EXPECT_EQ(d[N("Command1")].r.x(), 60);
  for (const char* nom : {"Command1", "Command2", "BtnSTS", "enregreg", "regpar"}) EXPECT_EQ(d[N(nom)].largeur(), l) << nom;
  EXPECT_EQ(d[N("BtnSTS")].gauche(), 60 + l + 60);
  EXPECT_EQ(d[N("enregreg")].gauche(), 60 + 2 * (l + 60));
  EXPECT_EQ(d[N("regpar")].gauche(), 60 + 3 * (l + 60));
}

// With the drafts managed, "&Brouillon" takes a fifth place after
// "Règlement partiel" instead of lying over "Imprimer feuille".
TEST(DispositionBarreBoutons, LeBrouillonPrendUneCinquiemePlace) {
  Disposition d = formulaire({12370, 10375});
  d[N("SSPanelverso")].r.setWidth(8300);
  PlacerBarreBoutons(d, true);
  // One more button and one more gap: (8300 - 360) / 5 = 1588, and the fifth runs from 6652 to
  // 8240.
  const int l = (8300 - 360) / 5;
  for (const char* nom : {"Command1", "BtnSTS", "enregreg", "regpar", "Command5"}) EXPECT_EQ(d[N(nom)].largeur(), l) << nom;
  EXPECT_EQ(d[N("Command5")].gauche(), 60 + 4 * (l + 60));
  EXPECT_LE(d[N("Command5")].droite(), 8300);
  EXPECT_FALSE(d[N("Command5")].r.intersects(d[N("Command1")].r));
}

TEST(Recto, TitresEtPanneauxEmpilesDepuisLeHaut) {
  // Two heights are needed: the heading is a thirtieth of the height in both, but its offset is 0
  // for 6000 and 21 for 6300, so it does not simply scale.
  for (const auto& [hauteur, entete, decalage] : {std::tuple{6000, 200, 0}, {6300, 210, 21}}) {
    Disposition d = formulaire({12370, 10375});
    d[N("SSPanelverso")].r = QRect(0, 0, 10000, hauteur);
    PlacerRecto(d);
    const Placement& r = d[N("SSPanelrecto")];
    EXPECT_EQ(r.r, QRect((10000 - dessin::LargeurRecto) / 2 - 30, 0, dessin::LargeurRecto, hauteur));
    // Rounded here and reused rounded: 6000 gives 1429, so panel 11 starts at 200 + 1429 + 40 =
    // 1669, and r(2) at 1429 / 3.7, that is 386.
    const int H10 = qRound(hauteur / 4.2);
    EXPECT_EQ(d[N("Label8(0)")].r.y(), decalage);
    EXPECT_EQ(d[N("Label8(0)")].hauteur(), entete);
    EXPECT_EQ(d[N("SSPanel1(10)")].r.y(), entete);
    EXPECT_EQ(d[N("SSPanel1(10)")].hauteur(), H10);
    EXPECT_EQ(d[N("SSPanel1(11)")].r.y(), entete + H10 + 40);
    EXPECT_EQ(d[N("SSPanel1(12)")].hauteur(), qRound(hauteur / 11.3));
    EXPECT_EQ(d[N("SSPanel1(14)")].hauteur(), qRound(hauteur / 12.0));
    EXPECT_EQ(d[N("r(2)")].haut(), qRound(H10 / 3.7));
    EXPECT_EQ(d[N("Label9(51)")].haut(), d[N("r(2)")].haut() + 120);
    EXPECT_EQ(d[N("r(7)")].haut(), d[N("s(2)")].haut() - 40);
    EXPECT_EQ(d[N("panelblanc")].r.size(), QSize(10000 - 60, hauteur - 50));
  }
}

}  // namespace
