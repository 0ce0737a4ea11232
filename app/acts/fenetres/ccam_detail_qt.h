#pragma once
// The CCAM act detail window CCAMdetail: the act's 35 SRT lines at a
// reference date for one fund, activity and phase; a field opened whole on a
// double click or Enter; where the context allows it, a changeable datum
// changed with a date of effect or its change cancelled.

#include "acts/ccam_detail.h"

#include <QDialog>

#include <functional>

class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velorand {

struct ContexteApplication;

namespace acts {

// A legend label on its colour.
QLabel* LegendeCCAM(const QString& texte, const QColor& couleur, QWidget* parent);
// One line appended to a detail or other-data grid: left and top aligned,
// columns 1 to 4 in the line's colour, its height in text lines.
void AjouterLigneCCAM(QTableWidget* grille, const LigneDetailCCAM& l);
// The five columns of those grids with their widths in twips (column 3 hidden).
void PreparerGrilleCCAM(QTableWidget* grille, const QList<int>& largeurs);
// The two edit buttons after a click on a row: refused on a stale display
// (its box shown), cancellation only for a row with a date of effect.
void BoutonsEditionCCAM(ContexteApplication& ctx, QTableWidget* grille, int ligne, bool perime, QPushButton* modifier,
                        QPushButton* annuler);
// The fund and reference date boxes of those windows: a typed date shaped as
// one; any change of either makes the display stale (`perime`).
void SuivreCriteresCCAM(QLineEdit* caisse, QLineEdit* reference, QObject* contexte, std::function<void()> perime);
// The display's fund and reference date checked: an invalid one is said and
// put back to the windows' context, and false is returned.
bool CriteresAffichageCCAM(ContexteApplication& ctx, QLineEdit* caisse, QLineEdit* reference);
// The window's place and size kept in the CCAM INI under `section`, in twips
// (not while it is minimised or maximised).
void EnregistrerPlaceCCAM(ContexteApplication& ctx, const QWidget* fenetre, const char* section);

class FenetreDetailCCAM : public QDialog {
 public:
  FenetreDetailCCAM(ContexteApplication& ctx, QWidget* parent = nullptr);

  // False when the act code is empty or over 7 characters (its warning shown).
  bool acteValable() const { return valable_; }
  // The display now (the timer's tick).
  void afficher();
  // Opens the change dialog of a table (given by the program; none: nothing).
  std::function<void(const QString& table, const QString& valeur, const GroupesDetailCCAM& groupes, const QDate& date)>
      modifier;

  QTableWidget* grille() const { return grid_; }
  QComboBox* activite() const { return activite_; }
  QComboBox* phase() const { return phase_; }
  QLineEdit* caisse() const { return caisse_; }
  QLineEdit* reference() const { return ref_; }
  QPushButton* actualiser() const { return actualiser_; }
  QPushButton* btnmod() const { return btnmod_; }
  QPushButton* btnann() const { return btnann_; }
  const GroupesDetailCCAM& groupes() const { return groupes_; }

  void done(int r) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void chargerListes(const QString& activite, const QString& phase, const QDate& date);
  void perime();
  void cliquer(int ligne);
  void annuler();
  void ouvrirChamp();

  ContexteApplication& ctx_;
  QString acte_;
  bool valable_ = true;
  bool listesChargees_ = false;
  GroupesDetailCCAM groupes_;
  QComboBox* activite_;
  QComboBox* phase_;
  QLineEdit* caisse_;
  QLineEdit* ref_;
  QPushButton* actualiser_;
  QTableWidget* grid_;
  QPushButton* btnmod_;
  QPushButton* btnann_;
  QTimer* timer1_;
};

}  // namespace acts
}  // namespace velorand
