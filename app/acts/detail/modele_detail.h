#pragma once
// The detailed act entry frmdetailCCAM as a form-state model: its fixed
// controls, the rows of its CCAM grid (one element of each column array per
// row) and what the common model does not keep of a text field: whether it is
// locked, whether it takes part in tabbing, its selection. The window binding
// this model draws nothing of its own.

#include "common/formulaire/modele_formulaire.h"

#include <QHash>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <functional>

namespace velorand::acts {

// The twenty text columns of a CCAM grid row, in the order of the grid.
const QStringList& ColonnesCCAM();
// The NGAP rows of the window (11).
constexpr int RangeesNGAP = 11;

class ModeleDetailCCAM : public ModeleFormulaire {
 public:
  ModeleDetailCCAM();

  // The grid shows rows 0 to n - 1, creating the rows it lacks as copies of
  // row 0; rows beyond n are hidden, never destroyed. Asking for the rows
  // shown changes nothing.
  void genererRangeesCCAM(int n) { genererRangees(false, n); }
  void genererRangeesNGAP(int n) { genererRangees(true, n); }
  int rangeesCCAM() const { return rangees_; }
  int rangeesNGAP() const { return rangeesNGAP_; }
  int rangeesCreeesCCAM() const { return creeesCCAM_; }
  int rangeesCreeesNGAP() const { return creeesNGAP_; }

  bool verrouille(const QString& nom) const { return sup_.value(nom).verrouille; }
  void verrouiller(const QString& nom, bool v) { sup_[nom].verrouille = v; }
  bool arretTab(const QString& nom) const { return sup_.value(nom).arretTab; }
  void definirArretTab(const QString& nom, bool v) { sup_[nom].arretTab = v; }
  int selDebut(const QString& nom) const { return sup_.value(nom).selDebut; }
  int selLongueur(const QString& nom) const { return sup_.value(nom).selLongueur; }
  void selectionner(const QString& nom, int debut, int longueur) {
    sup_[nom].selDebut = debut;
    sup_[nom].selLongueur = longueur;
    if (selectionChangee) selectionChangee(nom);
  }
  // Told after every selection set by code (the window selects in its box).
  std::function<void(const QString& nom)> selectionChangee;

  // The window's caption.
  QString titre;
  // scrollbarCCAM: minimum, maximum, value (the first work line shown), shown.
  struct Defilement {
    int minimum = 1;
    int maximum = 0;
    int valeur = 1;
    bool visible = false;
  } defilementCCAM, defilementNGAP{0, 0, 0, false};
  // The window's layout in twips: the window, the frames as the layout last
  // placed them, the top of the four command buttons.
  QSize taille{9600, 6500};
  QHash<QString, QRectF> cadres;
  int hautBoutons = 0;
  // The tab order from position 1 (DET_DefinirTabindex).
  QStringList ordreTab;

 private:
  struct Supplement {
    bool verrouille = false;
    bool arretTab = true;
    int selDebut = 0;
    int selLongueur = 0;
  };
  void genererRangees(bool ngap, int n);
  QHash<QString, Supplement> sup_;
  int rangees_ = 0, creeesCCAM_ = 0;
  int rangeesNGAP_ = 0, creeesNGAP_ = 0;
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace detailccam {
// The executant: read from a CPS or chosen by name, and his fields.
inline constexpr const char* kLireCPS = "Command4";
inline constexpr const char* kExecutants = "Combo1";
inline constexpr const char* kIdentifiantFacturation = "Text1";
inline constexpr const char* kSpecialite = "Text2";
inline constexpr const char* kZoneTarifaire = "Text3";
inline constexpr const char* kConditionExercice = "Text4";
inline constexpr const char* kCodeConvention = "Text5";
// The place of the acts and the imaging device's caption.
inline constexpr const char* kEnDeplacement = "Option1";
inline constexpr const char* kAuCabinet = "Option2";
inline constexpr const char* kLegendeAppareilRI = "Label2";
// The search in the reference and the window's buttons.
inline constexpr const char* kRechercher = "Command5";
inline constexpr const char* kReinitialiserSaisieCCAM = "Command6";
inline constexpr const char* kCopierEntenteEtJustificatif = "Command3";
inline constexpr const char* kAnnuler = "Command2";
inline constexpr const char* kOK = "Command1";
// The lists an NGAP box opens: exoneration justifications, complements,
// qualifiers of expense, prior agreements.
inline constexpr const char* kListeJustificatifs = "List1";
inline constexpr const char* kListeComplements = "List2";
inline constexpr const char* kListeQualificatifs = "List3";
inline constexpr const char* kListeEntentes = "List4";
}  // namespace detailccam

}  // namespace velorand::acts
