#pragma once
// The directory of SESAM-Vitale correspondents (table annuaireCSV): the
// search by the beginning of a post code and of a name, and the window
// annuairecsv's logic (its settings, the detail labels, the mail link). The
// grid is a table model the window shows; no widget here.

#include "common/formulaire/modele_formulaire.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::records {

constexpr int kColonnesAnnuaire = 11;
constexpr int kLignesAnnuaireMax = 25000;

// The grid's header texts, as shown.
const QStringList& EntetesAnnuaire();

// A typed beginning as a LIKE prefix (ESCAPE '\'): quotes become blanks, "*"
// stands for any sequence and "?" for any one character, every other
// character (brackets, "%" and "_" included) stands for itself.
QString PrefixeAnnuaire(QString texte);

// The correspondents found, as rows of eleven texts.
class GrilleAnnuaire : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : lignes_.size(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColonnesAnnuaire; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void remplacer(QList<std::array<QString, kColonnesAnnuaire>> lignes);
  const std::array<QString, kColonnesAnnuaire>& ligne(int i) const { return lignes_[i]; }

 private:
  QList<std::array<QString, kColonnesAnnuaire>> lignes_;
};

// Runs the search of the two boxes into `grille`: both empty, the grid
// emptied without a query; at most 25 000 rows, the message said when more
// match. Returns whether a query ran.
bool RechercherAnnuaire(ContexteApplication& ctx, const QString& codePostal, const QString& nom,
                        GrilleAnnuaire& grille, const std::function<void(bool)>& sablier = {});

struct ReglagesAnnuaire {
  int largeur = 7725, hauteur = 7215, haut = 0, gauche = 0;  // twips
  std::array<int, kColonnesAnnuaire> colonnes{900, 950, 900, 600, 900, 850, 900, 900, 1600, 340, 1100};
};
constexpr int kLargeurMinAnnuaire = 7455, kHauteurMinAnnuaire = 4140;

// [annuaireCSV] read; a top beyond the screen's height or a left beyond its
// width gives 0, a size under the minimum is raised to it.
ReglagesAnnuaire LireReglagesAnnuaire(const QString& fichierinilocal, int hauteurEcran, int largeurEcran);
// Place and size only when `normale`; the column widths always.
void EcrireReglagesAnnuaire(const QString& fichierinilocal, const ReglagesAnnuaire& r, bool normale);

class ModeleAnnuaire : public ModeleFormulaire {
 public:
  ModeleAnnuaire();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace annuaire {
inline constexpr const char* kCadreRecherche = "Frame1";
inline constexpr const char* kCodePostal = "Text1";
inline constexpr const char* kNom = "Text2";
inline constexpr const char* kCadreCorrespondants = "Frame2";
// The correspondent's columns (array, for Indice()); element 9 is the mail address.
inline constexpr const char* kColonnesCorrespondant = "Labelcor";
}  // namespace annuaire

// The window's rules: the two boxes searched at each change, the detail
// labels Labelcor(0) to Labelcor(10) filled by a click on a data row, the
// mail label handed to the desktop.
class ControleurAnnuaire {
 public:
  explicit ControleurAnnuaire(ContexteApplication& ctx);
  ModeleAnnuaire& modele() { return m_; }
  GrilleAnnuaire& grille() { return grille_; }
  void Load();
  void selection();
  // A click on a data row (0-based among the data rows) fills the labels.
  void cliquerLigne(int ligne);
  std::function<void(bool)> sablier;

 private:
  ContexteApplication& ctx_;
  ModeleAnnuaire m_;
  GrilleAnnuaire grille_;
};

}  // namespace velorand::records
