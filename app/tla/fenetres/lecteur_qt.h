#pragma once
// The reader settings form `lecteur` ("Paramétrage du lecteur SESAM-Vitale"),
// thin: its controller (tla/controleur_lecteur.h) holds the rules; the
// window lays out the model's controls on two tabs, draws the terminals'
// grid and asks the file dialogs.

#include "common/formulaire/fenetres/liaison_qt.h"
#include "tla/controleur_lecteur.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

class FenLecteur : public QDialog {
 public:
  explicit FenLecteur(ContexteApplication& ctx, QWidget* parent = nullptr);
  ~FenLecteur() override;

  ControleurLecteur& controleur() { return controleur_; }

  // The widgets, for the tests and the shell.
  QTabWidget* SSTab1;
  QListWidget* List1;
  QPushButton *Command5, *Command6, *Command4, *Command3, *Command2, *Command1;
  QLineEdit *Text1, *Text2;
  QTableWidget* grille;
  QLabel* Label3;
  QPushButton *nouveau, *bdel, *Inf, *majplage;
  QPushButton* effdata[3];

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void montrerOnglets();
  void montrerGrille();

  ControleurLecteur controleur_;
  LiaisonQt liaison_;
  bool echo_ = false;
};

// loadlect: the form, modal.
void AfficherLecteur(ContexteApplication& ctx, QWidget* parent);

}  // namespace velorand::tla
