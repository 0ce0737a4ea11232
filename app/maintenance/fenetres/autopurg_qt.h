#pragma once
// The purge window AutoPurg ("Paramètres de purge") over its controller: the
// widgets show the model, their handlers call the controller. Sizes in twips
// (15 to a pixel): 4530 wide, 3300 high when idle, 6495 during a run.

#include "maintenance/autopurg.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace velorand::maintenance {

class AutoPurg : public QDialog {
  Q_OBJECT
 public:
  AutoPurg(ContexteApplication& ctx, int itemPurgeInitial, CrochetsAutoPurg crochets = {}, QWidget* parent = nullptr);
  ModeleAutoPurg& modele() { return m_; }
  ControleurAutoPurg& controleur() { return c_; }
  // The model into the widgets.
  void Afficher();

  QComboBox* cItem = nullptr;
  QGroupBox* Frame1 = nullptr;
  QCheckBox* cPurgeAuto = nullptr;
  QLabel* tDuree = nullptr;
  QComboBox* cDuree = nullptr;
  QCheckBox* CheckCompact = nullptr;
  QLabel* CheckCompactTexte = nullptr;
  QPushButton* bPurger = nullptr;
  QPushButton* Command2 = nullptr;
  QTimer* Timer1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *traitec = nullptr, *comptec = nullptr;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  CrochetsAutoPurg Crochets(CrochetsAutoPurg donnes);
  void Gerer(const std::function<void()>& f);

  ContexteApplication& ctx_;
  ModeleAutoPurg m_;
  ControleurAutoPurg c_;
  bool affichage_ = false;  // widgets being set from the model: their signals are not the user's
  bool enCours_ = false;    // a run is under way: the window stays open
  bool decharge_ = false;
};

}  // namespace velorand::maintenance
