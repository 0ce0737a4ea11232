#pragma once
// The detailed act entry frmdetailCCAM as a form-state model: its fixed
// controls, the rows of its CCAM grid (one element of each column array per
// row) and what the common model does not keep of a text field: whether it is
// locked, whether it takes part in tabbing, its selection. The window binding
// this model draws nothing of its own.

#include "common/formulaire/modele_formulaire.h"

#include <QHash>
#include <QStringList>

namespace velorand::actes {

// The twenty text columns of a CCAM grid row, in the order of the grid.
const QStringList& ColonnesCCAM();
// The NGAP rows of the window (11).
constexpr int RangeesNGAP = 11;

class ModeleDetailCCAM : public ModeleFormulaire {
 public:
  ModeleDetailCCAM();

  // The grid rows 0 to n - 1 exist (new rows hidden, as design elements are
  // loaded); rows beyond n are unloaded.
  void genererRangeesCCAM(int n);
  int rangeesCCAM() const { return rangees_; }

  bool verrouille(const QString& nom) const { return sup_.value(nom).verrouille; }
  void verrouiller(const QString& nom, bool v) { sup_[nom].verrouille = v; }
  bool arretTab(const QString& nom) const { return sup_.value(nom).arretTab; }
  void definirArretTab(const QString& nom, bool v) { sup_[nom].arretTab = v; }
  int selDebut(const QString& nom) const { return sup_.value(nom).selDebut; }
  int selLongueur(const QString& nom) const { return sup_.value(nom).selLongueur; }
  void selectionner(const QString& nom, int debut, int longueur) {
    sup_[nom].selDebut = debut;
    sup_[nom].selLongueur = longueur;
  }

  // The window's caption.
  QString titre;
  // scrollbarCCAM: minimum, maximum, value (the first work line shown), shown.
  struct Defilement {
    int minimum = 1;
    int maximum = 0;
    int valeur = 1;
    bool visible = false;
  } defilementCCAM;

 private:
  struct Supplement {
    bool verrouille = false;
    bool arretTab = true;
    int selDebut = 0;
    int selLongueur = 0;
  };
  QHash<QString, Supplement> sup_;
  int rangees_ = 0;
};

}  // namespace velorand::actes
