#pragma once
// The preparation window SignFSE ("Préparation des factures"): the widgets
// bound to ModeleSignFSE; every handler calls the controller. Sizes kept in
// the settings are twips (15 to a pixel).

#include "transmission/reglages_signfse.h"
#include "transmission/signfse.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTimer;

namespace velorand::transmission {

constexpr int TwipsParPixel = 15;

class SignFSE : public QDialog {
  Q_OBJECT
 public:
  SignFSE(ContexteApplication& ctx, VoisinsSignFSE voisins = {}, QWidget* parent = nullptr);

  ModeleSignFSE& modele() { return modele_; }
  ControleurSignFSE& controleur() { return controleur_; }

  QTabBar* TabStrip1 = nullptr;
  QFrame* Frame1 = nullptr;
  std::array<QCheckBox*, 9> cases{};  // Ckfs1, CkFS2 .. CkFS9
  QLineEdit *cNoFSE = nullptr, *cNoLot = nullptr, *cPatient = nullptr, *cNoSS = nullptr, *cDateFSE = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* comboPrat = nullptr;
  QTableWidget* listeFS = nullptr;
  QMap<QString, QPushButton*> boutons;  // bAuto .. bDelete, bTLA1 .. bTLA8, btok
  QTimer* Timer1 = nullptr;
  QTimer* Timerconnexion = nullptr;  // the dial-up wait of bTrans

  // Widgets from the model (list, marks, commands, title).
  void Rafraichir();
  const ReglagesSignFSE& reglages() const { return reglages_; }

 protected:
  void resizeEvent(QResizeEvent* evenement) override;
  void closeEvent(QCloseEvent* evenement) override;
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  void LireFiltres();
  void PositionnerPDT_TLA();
  template <typename F>
  void Gerer(const char* contexte, F&& f);

  ContexteApplication& ctx_;
  ModeleSignFSE modele_;
  ControleurSignFSE controleur_;
  ReglagesSignFSE reglages_;
  bool chargement_ = true;
};

}  // namespace velorand::transmission
