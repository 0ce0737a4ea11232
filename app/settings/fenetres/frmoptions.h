#pragma once
// frmOptions, the options dialog ("Options"): its tab set SSTab1 with the tab
// "Paramètres" holding the program parameters grid dbgParam, and its buttons
// OK, Annuler and Appliquer. OK and Appliquer save the grid's changed values
// (a question each); Annuler closes without writing.

#include "settings/grille_parametres.h"

#include <QDialog>
#include <QTableView>

class QPushButton;
class QTabWidget;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

// The grid: the description column read-only and out of reach, the value
// column edited in place; an edit in progress is committed when the grid
// loses the focus or when validerSaisie() is called.
class GrilleParametres : public QTableView {
  Q_OBJECT
 public:
  GrilleParametres(ContexteApplication& ctx, QWidget* parent = nullptr);
  ModeleGrilleParametres& modele() { return *modele_; }
  // ValiderSaisieGrille: stores an edit in progress (checks first).
  void validerSaisie();

 private:
  ModeleGrilleParametres* modele_;
};

class FrmOptions : public QDialog {
  Q_OBJECT
 public:
  explicit FrmOptions(ContexteApplication& ctx, QWidget* parent = nullptr);

  QTabWidget* SSTab1 = nullptr;
  GrilleParametres* dbgParam = nullptr;
  QPushButton* cmdok = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdApply = nullptr;

  // update_options: what the dialog saves (here, the grid's changed values).
  void update_options();

 private:
  ContexteApplication& ctx_;
};

// "&Options..." of the main window: the dialog, modal.
void AfficherOptions(ContexteApplication& ctx, QWidget* proprietaire);

}  // namespace velorand::settings
