/*
 * Computes the layout of the detailed entry window in twips from constant tables and arithmetic,
 * without touching a widget. The column tables give a grid field its left, width and behaviour,
 * and the row index only adds a vertical pitch. The window height is shared out among the stacked
 * frames, a frame's height gives its row count, and the row count sizes the scroll bars and the
 * tab sequence. The tables are built on first use and then only read, since the column index keeps
 * pointers into them.
 */
#include "acts/detail/geometrie_detail.h"
#include "acts/detail/texte_detail.h"

#include "common/formulaire/modele_formulaire.h"

#include <QHash>

#include <algorithm>

#include <cmath>

namespace velorand::acts {

namespace {

QString Liste(const char* quoi) { return L(quoi) + L(" (Click gauche ou touche + pour visualiser la liste)"); }

ChampRangee C(const char* colonne, int gauche, int largeur, QString bulle = {}, int max = 0) {
  ChampRangee c;
  c.colonne = QString::fromLatin1(colonne);
  c.gauche = gauche;
  c.largeur = largeur;
  c.bulle = std::move(bulle);
  c.longueurMax = max;
  return c;
}
// Locks a field, by default right-aligned and out of the tab stops. Among its callers, nomenc
// alone asks to stay a tab stop.
ChampRangee Lecture(ChampRangee c, bool aDroite = true, bool tab = false) {
  c.verrouille = true;
  c.aDroite = aDroite;
  c.arretTab = tab;
  return c;
}
ChampRangee Droite(ChampRangee c) {
  c.aDroite = true;
  return c;
}

// The fields the display gives a tab index, in their order within a row.
const QStringList& ColonnesTabNGAP() {
  // A column's position here is the unit digit of its tab key, 10 x row + position, so more than
  // ten names would mix the rows.
  static const QStringList c{QStringLiteral("rmo"), QStringLiteral("comp"),   QStringLiteral("qd"),
                             QStringLiteral("nomenc"), QStringLiteral("just"), QStringLiteral("montant"),
                             QStringLiteral("ep"), QStringLiteral("epdate")};
  return c;
}

int Arrondi(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Neighbours may overlap by a few twips: comp ends at 1680 + 315 = 1995, 15 past the left of qd at
// 1980.
const QList<ChampRangee>& ChampsNGAP() {
  static const QList<ChampRangee> champs = [] {
    const QString plus = L("Informations complémentaires pour cette prestation");
    ChampRangee rmo = C("rmo", 330, 180);
    rmo.hauteur = 165;
    return QList<ChampRangee>{
        rmo,
        Lecture(C("presta", 780, 915), false),
        C("comp", 1680, 315, Liste("Complément prestation"), 1),
        C("qd", 1980, 345, Liste("Qualificatif de la dépense"), 1),
        Lecture(C("nomenc", 2310, 1290), false, true),
        Lecture(C("quantite", 3570, 435)),
        C("denombrement", 3990, 195, L("Dénombrement"), 1),
        Lecture(C("coefficient", 4170, 465)),
        C("just", 4620, 285, Liste("Justificatif d'exonération"), 1),
        Droite(C("montant", 4890, 945, L("Montant facturé "))),
        C("ep", 5820, 345, Liste("Code entente préalable"), 1),
        C("epdate", 6150, 945, L("Date d'envoi ou de retour entente préalable")),
        Lecture(C("baseremb", 7080, 1035, L("Base de remboursement pour le patient"))),
        Lecture(C("tauxremb", 8085, 660, L("Taux de remboursement pour le patient"))),
        C("plusngap", 8760, 255, plus)};
  }();
  return champs;
}

const QList<ChampRangee>& ChampsCCAM() {
  static const QList<ChampRangee> champs = [] {
    // crccam and caccam are locked directly and not through Lecture, which would also right-align
    // them and take them out of the tab stops.
    ChampRangee cr = C("crccam", 7845, 480, Liste("Code regroupement"), 3);
    cr.verrouille = true;
    ChampRangee ca = C("caccam", 8310, 435, Liste("Code association non prévue"), 1);
    ca.verrouille = true;
    return QList<ChampRangee>{
        C("RE", 60, 225, Liste("RE = Remboursement exceptionnel"), 1),
        C("SC", 270, 225, Liste("SC = Supplément de charge en cabinet"), 1),
        C("ccam", 540, 945, {}, 7),
        C("act", 1530, 255, Liste("Code activité"), 1),
        C("ph", 1770, 225, Liste("Code phase de traitement"), 1),
        C("dentccam", 1980, 585, L("N° des dents concernées"), 47),
        C("mod1", 2550, 225, Liste("Code modificateur 1"), 1),
        C("mod2", 2760, 225, Liste("Code modificateur 2"), 1),
        C("mod3", 2970, 225, Liste("Code modificateur 3"), 1),
        C("mod4", 3180, 233, Liste("Code modificateur 4"), 1),
        C("just1", 3405, 200, Liste("Justificatif d'exonération"), 1),
        C("qdccam", 3585, 200, L("Qualificatif de la Dépense"), 1),
        Droite(C("puccam", 3765, 735, L("Montant de l'acte"))),
        Droite(C("mtccam", 4485, 735, L("Montant de l'acte"))),
        C("epccam", 5205, 315, Liste("Code entente préalable"), 1),
        C("epdateccam", 5505, 975, L("Date d'envoi ou de retour entente préalable")),
        Lecture(C("brccam", 6465, 795, L("Base de remboursement pour le patient"))),
        Lecture(C("tauxrccam", 7245, 615, L("Taux de remboursement pour le patient"))),
        cr,
        ca,
        C("plusccam", 8760, 255, L("Informations complémentaires pour cette prestation"))};
  }();
  return champs;
}

const ChampRangee* ChampGrille(const QString& colonne) {
  // One index serves both grids because no column name occurs in both; on a shared name the CCAM
  // field would replace the NGAP one. The pointers stay valid because the lists are static.
  static const QHash<QString, const ChampRangee*> index = [] {
    QHash<QString, const ChampRangee*> h;
    for (const ChampRangee& c : ChampsNGAP()) h.insert(c.colonne, &c);
    for (const ChampRangee& c : ChampsCCAM()) h.insert(c.colonne, &c);
    return h;
  }();
  return index.value(colonne, nullptr);
}

// Row 0 is at 420 and each next row 325 lower, so row 2 is at 1070. A field 345 high thus covers
// the top 20 twips of the row below. An unknown column gives a null rectangle; the row number is
// not checked.
QRect RectangleChamp(const QString& colonne, int rangee) {
  const ChampRangee* c = ChampGrille(colonne);
  if (!c) return {};
  // Every row is element 0's copy one pitch lower; the check boxes take the
  // tops of the text rows.
  return {c->gauche, HautPremiereRangee + PasRangee * rangee, c->largeur, c->hauteur};
}

int RangeesPourCadre(double hauteurCadre) {
  // Takes off the first row and a margin of 100, then adds a row while more than a field height is
  // left. A frame of 1582 leaves 1582 - 765 - 100 = 717, then 372, then 27, hence 3 rows. Exactly
  // 345 left adds none.
  int place = Arrondi(hauteurCadre - (HautPremiereRangee + HauteurChampRangee) - 100);
  int rangees = 1;
  while (HauteurChampRangee < place) {
    place -= HauteurChampRangee;
    ++rangees;
  }
  return rangees;
}

// Positions count from 0: 10 lines on 3 rows give a maximum of 10 - 2 = 8. The bar spans the rows
// shown, here 2 x 325 + 345 = 995.
BarreDefilement NGAP_AfficherScrollbar(int rangees, int lignes) {
  BarreDefilement b;
  b.haut = 420;
  b.hauteur = HautPremiereRangee + PasRangee * (rangees - 1) + HauteurChampRangee - b.haut;
  b.minimum = 0;
  b.visible = rangees < lignes;
  // At the maximum the last row is the empty one after the last line.
  b.maximum = b.visible ? lignes - (rangees - 1) : lignes;
  return b;
}

BarreDefilement DETCCAM_AfficherScrollbar(int rangees, int lignes) {
  BarreDefilement b;
  b.haut = 405;
  b.hauteur = HautPremiereRangee + PasRangee * (rangees - 1) + HauteurChampRangee - b.haut;
  b.minimum = 1;
  // Equal counts already show the bar, because the empty line after the last one needs a row too.
  b.visible = lignes >= rangees;
  // Positions count from 1: 10 lines on 3 rows give 9, where the rows end at 11, the empty line.
  // When the lines are at least two short of the rows, m is not positive and the line count is
  // used.
  const int m = lignes - rangees + 2;
  b.maximum = m > 0 ? m : lignes;
  return b;
}

QSize TailleFenetreDetail(QSize twips) {
  return {LargeurFenetreDetail, std::max(twips.height(), HauteurMinFenetreDetail)};
}

// With a grid in use, the frames add up to 5599 + b before rounding whatever the options, as the
// height of an absent frame goes to the others; the information frame and buttons therefore keep
// their place. With all three options at height 6500, b = -1500 and s = -500, giving 665 + 1270 +
// 1082 + 1082 = 4099.
CadresDetail DET_AfficherFrames(QSize fenetre, bool executant, bool ngap, bool ccam) {
  CadresDetail r;
  const double largeur = fenetre.width() - 200;
  const int b = Arrondi(fenetre.height() - HauteurMinFenetreDetail) - HauteurCadreInfos;
  const auto cadre = [&](double hauteur) { return QRectF(50, 0, largeur, hauteur); };
  int h = 0;
  // With neither grid the executant option is ignored too: rectangles and visibilities stay unset
  // and the information frame goes to the top, h being 0.
  if (ngap || ccam) {
    const bool exec = executant;
    std::optional<double> s;
    if (ngap && ccam) s = (b + (exec ? 0 : 665)) / 3.0;
    else if (ccam) s = (b + 1582 + (exec ? 0 : 665)) / 2.0;
    if (exec) r.executant = cadre(665);
    if (ccam) {
      r.recherche = cadre(1770 + *s);
      r.ccam = cadre(1582 + *s);
    }
    // s is unset only when NGAP is alone. The frame then also takes the absent frames' base
    // heights: 3352 is 1770 + 1582, and 4017 adds the 665 of executant.
    if (ngap) r.ngap = cadre(s ? 1582 + *s : 1582 + b + (exec ? 3352 : 4017));
    // Stacked top to bottom: executant, search, NGAP, CCAM.
    std::optional<QRectF>* precedent = nullptr;
    // Tops are rounded to whole twips while heights may keep a fraction. At least one grid is
    // present here, so precedent is set when the loop ends.
    for (std::optional<QRectF>* f : {&r.executant, &r.recherche, &r.ngap, &r.ccam}) {
      if (!*f) continue;
      if (precedent) (*f)->moveTop(Arrondi((*precedent)->top() + (*precedent)->height()));
      precedent = f;
    }
    h = Arrondi((*precedent)->top() + (*precedent)->height());
    r.executantVisible = exec;
    r.rechercheVisible = ccam;
    r.ngapVisible = ngap;
    r.ccamVisible = ccam;
  }
  r.infos = QRect(50, h, static_cast<int>(largeur), HauteurCadreInfos);
  r.hautBoutons = h + HauteurCadreInfos + 25;
  return r;
}

std::optional<QRect> PlacementFixe(const QString& nom) {
  static const QHash<QString, QRect> places = [] {
    // Each entry reads left, top, width, height: h is the top and ht the height.
    const struct {
      const char* nom;
      int g, h, l, ht;
    } t[] = {
        // Frameexecutant.
        {detailccam::kLireCPS, 90, 240, 795, 315}, {detailccam::kExecutants, 990, 240, 1635, 315}, {"Label4", 2685, 300, 660, 225},
        {detailccam::kIdentifiantFacturation, 3315, 240, 765, 315}, {"Label5", 4140, 300, 795, 225}, {detailccam::kSpecialite, 4950, 240, 315, 315},
        {"Label6", 5310, 300, 885, 225}, {detailccam::kZoneTarifaire, 6225, 240, 330, 315}, {"Label9", 6630, 300, 825, 225},
        {detailccam::kConditionExercice, 7515, 240, 330, 315}, {"Label10", 7905, 300, 930, 225}, {detailccam::kCodeConvention, 8865, 240, 330, 315},
        {"Label11", 2700, 720, 570, 225}, {"TextRPPS", 3300, 660, 1575, 315}, {"Label12", 4980, 720, 870, 225},
        {"Textstruc", 6060, 660, 1575, 315},
        // FrameRechCCAM.
        {"Label3", 90, 210, 1680, 240}, {"Optionrccam(2)", 135, 420, 195, 255}, {"Optionrccam(3)", 472, 420, 195, 255},
        {"Optionrccam(4)", 810, 420, 195, 255}, {"Optionrccam(1)", 1515, 435, 315, 225},
        {"lselCCAM", 2025, 285, 540, 195}, {"selCCAM", 2655, 270, 675, 285}, {"lcombomc", 3570, 285, 645, 195},
        {"Combmc", 4260, 240, 2205, 315}, {detailccam::kRechercher, 6675, 240, 2625, 315},
        // FrameInfos.
        {"Label7", 90, 240, 1605, 225}, {"datprest(0)", 1740, 230, 975, 285}, {"Label8", 2850, 240, 555, 225},
        {"saisie(0)", 3420, 230, 4155, 285}, {detailccam::kAuCabinet, 7800, 150, 1365, 195}, {detailccam::kEnDeplacement, 7800, 330, 1485, 195},
        {"preventioncommune", 90, 540, 3375, 255}, {"cprevc", 3570, 540, 495, 285},
        {"Label1(15)", 90, 870, 2370, 255}, {"ald", 2220, 870, 225, 225}, {detailccam::kLegendeAppareilRI, 3390, 900, 2835, 225},
        {"radionbis", 6240, 780, 3015, 315}, {"labelNoFINESS", 90, 1200, 2265, 225}, {"NoFINESS", 2310, 1140, 1995, 285},
        {"LabelIdFiliere", 4620, 1200, 2565, 225}, {"IdFiliere", 7200, 1140, 2055, 285},
        // The NGAP headers and the CCAM grid's header and copy button.
        {"Label1(9)", 195, 210, 510, 195}, {"Label1(2)", 690, 210, 975, 195}, {"Label1(8)", 1650, 210, 345, 195},
        {"Label1(11)", 1980, 210, 330, 195}, {"Label1(1)", 2310, 210, 1275, 195}, {"Label1(3)", 3570, 210, 435, 195},
        {"Label1(0)", 3990, 210, 195, 195}, {"Label1(4)", 4170, 210, 450, 195}, {"Label1(12)", 4620, 210, 345, 195},
        {"Label1(5)", 4950, 210, 870, 195}, {"Label1(13)", 5820, 210, 1290, 195}, {"Label1(6)", 7110, 210, 1005, 195},
        {"Label1(7)", 8100, 210, 615, 195}, {"plusngapb(0)", 7680, 990, 255, 345},
        {"LabelCCAM(15)", 45, 225, 8805, 195}, {"btnRecopAssoc", 8340, 105, 360, 150},
        // The command buttons.
        {detailccam::kReinitialiserSaisieCCAM, 75, 0, 2205, 345}, {detailccam::kCopierEntenteEtJustificatif, 2820, 0, 4215, 345}, {detailccam::kAnnuler, 7140, 0, 1095, 345},
        {detailccam::kOK, 8310, 0, 1095, 345}};
    QHash<QString, QRect> h;
    for (const auto& e : t) h.insert(QString::fromLatin1(e.nom), QRect(e.g, e.h, e.l, e.ht));
    return h;
  }();
  const auto it = places.constFind(nom);
  if (it == places.cend()) return std::nullopt;
  return *it;
}

// Nineteen names come before the grids, then 10 per NGAP row, 20 per CCAM row and 6 at the end: 3
// and 2 rows give 19 + 30 + 40 + 6 = 95.
QStringList DET_SequenceTabulation(int rangeesNGAP, int rangeesCCAM) {
  QStringList s;
  for (const char* n : {"Frameexecutant", "FrameRechCCAM", "FrameNGAP", "FrameCCAM", detailccam::kOK, detailccam::kLireCPS,
                        detailccam::kExecutants, detailccam::kIdentifiantFacturation, detailccam::kSpecialite, detailccam::kZoneTarifaire, detailccam::kConditionExercice, detailccam::kCodeConvention})
    s << QString::fromLatin1(n);
  // Left to right on screen: Optionrccam(1) stands at 1515, right of the other three.
  for (int i : {2, 3, 4, 1}) s << Indice("Optionrccam", i);
  s << QStringLiteral("selCCAM") << QStringLiteral("Combmc") << QLatin1String(detailccam::kRechercher);
  // A place in the sequence does not make a tab stop: presta and coefficient are listed though
  // their arretTab is false.
  for (int r = 0; r < rangeesNGAP; ++r)
    for (const char* c : {"rmo", "presta", "comp", "qd", "nomenc", "coefficient", "just", "montant", "ep", "epdate"})
      s << Indice(c, r);
  for (int r = 0; r < rangeesCCAM; ++r)
    for (const ChampRangee& c : ChampsCCAM())
      if (c.colonne != QLatin1String("plusccam")) s << c.colonne + u'(' + QString::number(r) + u')';
  for (const char* n : {"ald", "radionbis", "NoFINESS", "IdFiliere", detailccam::kCopierEntenteEtJustificatif, detailccam::kAnnuler}) s << QString::fromLatin1(n);
  return s;
}

// Only the selected fields trade places among themselves. In ep(0), ald, rmo(0) the keys of ep and
// rmo are 6 and 0, so the result is rmo(0), ald, ep(0).
QStringList NGAP_OrdreTabAffichage(QStringList ordre, int rangees) {
  QList<int> places;
  QList<std::pair<int, QString>> champs;
  for (int p = 0; p < ordre.size(); ++p) {
    const auto [colonne, rangee] = ModeleFormulaire::Tableau(ordre.at(p));
    const int k = static_cast<int>(ColonnesTabNGAP().indexOf(colonne));
    if (rangee < 0 || rangee >= rangees || k < 0) continue;
    places << p;
    champs.append({10 * rangee + k, ordre.at(p)});
  }
  std::stable_sort(champs.begin(), champs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // places was filled in ascending order, one entry per field, so the sorted fields land from the
  // first place to the last.
  for (int i = 0; i < places.size(); ++i) ordre[places.at(i)] = champs.at(i).second;
  return ordre;
}

// Unlike RectangleChamp, which puts rmo at the top of its row: row 1 gives 745 + 100 = 845 instead
// of 745. Left, width and height stay the same.
QRect RectangleRmoAffiche(int rangee) {
  const QRect rmo = RectangleChamp(QStringLiteral("rmo"), rangee);
  return {rmo.left(), RectangleChamp(QStringLiteral("tauxremb"), rangee).top() + 100, rmo.width(), rmo.height()};
}

}  // namespace velorand::acts
