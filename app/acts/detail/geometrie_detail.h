#pragma once
// The geometry of the detailed entry window frmdetailCCAM in twips: the
// fields of an NGAP row and of a CCAM row, the number of rows a frame holds,
// the two grids' scroll bars, the frames stacked for the practitioner's
// options and the tab sequence. Pure functions: the window turns twips into
// pixels at one place.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand::acts {

// One field of a grid row: its column array, place in its frame and hint.
struct ChampRangee {
  QString colonne;
  int gauche = 0;
  int largeur = 0;
  int hauteur = 345;
  QString bulle;
  int longueurMax = 0;  // 0: no limit
  bool aDroite = false;
  bool verrouille = false;
  bool arretTab = true;
};

// The 15 fields of an NGAP row and the 21 of a CCAM row, left to right.
const QList<ChampRangee>& ChampsNGAP();
const QList<ChampRangee>& ChampsCCAM();
const ChampRangee* ChampGrille(const QString& colonne);

constexpr int HautPremiereRangee = 420;
constexpr int HauteurChampRangee = 345;
constexpr int PasRangee = HauteurChampRangee - 20;

// Row i of a column: its rectangle in the grid's frame (rmo sits on the
// tops of presta).
QRect RectangleChamp(const QString& colonne, int rangee);

// The rows a grid frame of `hauteurCadre` holds: at least 1, counted with the
// field height, not the pitch.
int RangeesPourCadre(double hauteurCadre);

struct BarreDefilement {
  int haut = 0;
  int hauteur = 0;
  int minimum = 0;
  int maximum = 0;
  bool visible = false;
};
// scrlbar for `rangees` NGAP rows and `lignes` detail lines.
BarreDefilement NGAP_AfficherScrollbar(int rangees, int lignes);
// scrollbarCCAM for `rangees` CCAM rows and `lignes` work lines.
BarreDefilement DETCCAM_AfficherScrollbar(int rangees, int lignes);

// Form_Resize's bounds: width exactly 9600, height at least 6500.
constexpr int LargeurFenetreDetail = 9600;
constexpr int HauteurMinFenetreDetail = 6500;
QSize TailleFenetreDetail(QSize twips);

// DET_AfficherFrames: the frames stacked for the three options. A frame with
// no rectangle keeps its design place and visibility (neither grid in use).
struct CadresDetail {
  std::optional<QRectF> executant, recherche, ngap, ccam;
  // Shown or hidden; none: left as it was.
  std::optional<bool> executantVisible, rechercheVisible, ngapVisible, ccamVisible;
  QRect infos;
  int hautBoutons = 0;  // the top of the four command buttons
};
constexpr int HauteurCadreInfos = 1500;
CadresDetail DET_AfficherFrames(QSize fenetre, bool executant, bool ngap, bool ccam);

// The design place of a fixed control in its frame (the buttons under the
// frames: their left and width, top 0); none for a grid field or a frame.
std::optional<QRect> PlacementFixe(const QString& nom);

// DET_DefinirTabindex: the controls in tab order from position 1, for the
// NGAP and CCAM rows shown.
QStringList DET_SequenceTabulation(int rangeesNGAP, int rangeesCCAM);

// The NGAP display's tab order: in `ordre`, the places of the first
// `rangees` rows' rmo, comp, qd, nomenc, just, montant, ep and epdate take
// them row by row in that order (tab index 10 x row + column).
QStringList NGAP_OrdreTabAffichage(QStringList ordre, int rangees);
// rmo of a displayed row: its top 100 twips under the top of tauxremb.
QRect RectangleRmoAffiche(int rangee);

}  // namespace velorand::acts
