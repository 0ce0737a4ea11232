#pragma once
// frmOptions, the options dialog ("Options"): its tab set SSTab1 with the tab
// "Paramètres" holding the program parameters grid dbgParam and the tab
// "Lien Lb2035" with the current practitioner's accounting-link settings, and
// its buttons OK, Annuler and Appliquer. OK and Appliquer save the grid's
// changed values (a question each) and the link's settings; Annuler closes
// without writing.

#include "common/formulaire/fenetres/liaison_qt.h"
#include "settings/catalogue_options.h"
#include "settings/grille_parametres.h"
#include "settings/options_lb2035.h"

#include <QDialog>
#include <QTableView>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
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
  // The accounting link of the practitioner chosen in List2: paths, accounts,
  // how CCAM acts are coded, the RSP export.
  QListWidget* List2 = nullptr;
  QLineEdit* cheminlien = nullptr;
  QLineEdit* cheminlb = nullptr;
  QLineEdit* prefixe = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command9 = nullptr;
  // The practice program's paths of the practitioner chosen in List3.
  QListWidget* List3 = nullptr;
  QLineEdit* cheminini = nullptr;
  QLineEdit* cheminfichierlien = nullptr;
  QPushButton* Command4 = nullptr;
  QLineEdit* cheminrecettes = nullptr;
  QLineEdit* cheminnoemie = nullptr;
  QLineEdit* cpterecettes = nullptr;
  QLineEdit* cptetiersamo = nullptr;
  QLineEdit* cptetiersmut = nullptr;
  QRadioButton* optccam[3] = {};
  QCheckBox* exportrsp = nullptr;
  QPushButton* defaut7 = nullptr;
  QPushButton* defaut6 = nullptr;
  // "Paramétrage des sélections par défaut": the default filters of every list (mode 0).
  QPushButton* Command10 = nullptr;
  ModeleOptions& modele() { return modele_; }
  QWidget* controle(const QString& nom) const { return liaison_.widget(nom); }
  // Shows the default-filter dialog (tests answer it; empty: modal).
  std::function<void(QDialog&)> executerParamSelections;

  // charge_options: the catalogue, the grid and the link into the controls.
  void charge_options();
  // controle_options: the checks, the first failing one said.
  bool controle_options();
  // update_options: the catalogue, the grid's changed values and the link written.
  void update_options();
  // Whatever closes it: its place in [frmoptions] when in its normal state.
  void done(int r) override;

 protected:
  // The seven number boxes read the French digit row.
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  void montrerLb2035(const ReglagesLb2035& r);
  ReglagesLb2035 lireLb2035() const;

  ContexteApplication& ctx_;
  QWidget* formulaireLb2035_ = nullptr;
  ReglagesLb2035 lu_;
  ModeleOptions modele_;
  LiaisonQt liaison_;
};

// "&Options..." of the main window: the dialog, modal; `clignotement` switches
// the care sheet's cursor timer when the options are saved.
void AfficherOptions(ContexteApplication& ctx, QWidget* proprietaire, std::function<void(bool)> clignotement = {});

}  // namespace velorand::settings
