#pragma once
// The other CCAM data window CCAMdonnees: four tabs (general tables, one
// modifier, the regroupement codes, one unforeseen association) at a
// reference date for one fund; where the context allows it, a value changed
// with a date of effect or its change cancelled, and the codes added to the
// regroupement list cancelled together.

#include "acts/ccam_donnees.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTimer;

namespace velorand {

struct ContexteApplication;

namespace acts {

class FenetreDonneesCCAM : public QDialog {
 public:
  FenetreDonneesCCAM(ContexteApplication& ctx, QWidget* parent = nullptr);

  // The refresh now (the timer's tick).
  void actualiser();
  void choisirOnglet(int onglet);

  QTabBar* onglets() const { return onglets_; }
  QTableWidget* grille() const { return grid_; }
  QComboBox* modificateurs() const { return modif_; }
  QComboBox* associations() const { return assoc_; }
  QLineEdit* caisse() const { return caisse_; }
  QLineEdit* reference() const { return ref_; }
  QPushButton* btnmod() const { return btnmod_; }
  QPushButton* btnann() const { return btnann_; }
  ContexteDonneesCCAM contexte() const;

  void done(int r) override;

 private:
  void chargerListes();
  // "Actualiser l'affichage": the lists for the new date, then the refresh.
  void actualiserAffichage();
  void perime();
  void modifier();
  void annuler();

  ContexteApplication& ctx_;
  int onglet_ = 0;
  QTabBar* onglets_;
  QLineEdit* ref_;
  QLineEdit* caisse_;
  QPushButton* actualiser_;
  QLabel* lblmodif_;
  QComboBox* modif_;
  QLabel* lblassoc_;
  QComboBox* assoc_;
  QTableWidget* grid_;
  QPushButton* btnmod_;
  QPushButton* btnann_;
  QTimer* timer1_;
};

// The window opened modally by the search window's "&Autres données CCAM"
// (the search window's INI kept for its place).
void CCAM_AfficherAutresDonnees(ContexteApplication& ctx, const QString& fichierIni, bool modification,
                                const QString& caisse, const QDate& date, QWidget* parent = nullptr);

}  // namespace acts
}  // namespace velorand
