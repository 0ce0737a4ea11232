#pragma once
// Two small modal windows of the care sheet: the prescriber's RPPS dialog
// (formchoisspe) and the act line details with the AMO forcing
// (frmInfosCompPresta). Each is a thin form over its logic (saisie_rpps.h,
// infos_presta.h); a refused entry is told through the program's message
// boxes and the window stays open.

#include "caresheet/formsoin/infos_presta.h"
#include "caresheet/formsoin/saisie_rpps.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace velorand {
class Dialogues;
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class FenetreRPPS : public QDialog {
  Q_OBJECT
 public:
  FenetreRPPS(SaisieRPPS& saisie, Dialogues& dialogues, QWidget* parent = nullptr);

  QRadioButton* option(int i) { return options_[i]; }
  QLineEdit* structure() { return structure_; }
  QLineEdit* rpps() { return rpps_; }
  QComboBox* specialite() { return specialite_; }
  QPushButton* ok() { return ok_; }
  QPushButton* annuler() { return annuler_; }

 private:
  void appliquerOption();
  void valider();

  SaisieRPPS& s_;
  Dialogues& dialogues_;
  QRadioButton* options_[3]{};
  QLineEdit* structure_ = nullptr;
  QLineEdit* rpps_ = nullptr;
  QLabel* labelSpecialite_ = nullptr;
  QComboBox* specialite_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* annuler_ = nullptr;
};

class FenetreInfosCompPresta : public QDialog {
  Q_OBJECT
 public:
  // fichierIni: the main INI that keeps the step (section FrmInfosCompPresta, key mtdefaut).
  FenetreInfosCompPresta(InfosCompPresta& infos, Dialogues& dialogues, const QString& fichierIni,
                         QWidget* parent = nullptr);

  QCheckBox* forcage() { return forcage_; }
  QLineEdit* montant() { return montant_; }
  QLineEdit* pas() { return pas_; }
  QPushButton* moins() { return moins_; }
  QPushButton* plus() { return plus_; }
  QPushButton* ok() { return ok_; }
  QPushButton* annuler() { return annuler_; }
  QListWidget* informations() { return liste_; }

 protected:
  void done(int resultat) override;

 private:
  void appliquerForcage();
  void pas(bool plus);

  InfosCompPresta& i_;
  Dialogues& dialogues_;
  QString ini_;
  QListWidget* liste_ = nullptr;
  QCheckBox* forcage_ = nullptr;
  QLabel* labelMontant_ = nullptr;
  QLineEdit* montant_ = nullptr;
  QLineEdit* pas_ = nullptr;
  QPushButton* moins_ = nullptr;
  QPushButton* plus_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* annuler_ = nullptr;
  QTimer* minuterie_ = nullptr;
};

}  // namespace velorand::caresheet
