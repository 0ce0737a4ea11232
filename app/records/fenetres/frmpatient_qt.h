#pragma once
// The patient window frmpatient: a thin Qt dialog over the model and the
// controller of the records (records/frmpatient.h).

#include "records/frmpatient.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

namespace records {

class FenetreFrmPatient : public QDialog {
 public:
  // formsoin: the care-sheet form that OK hands the patient to (none: OK does nothing).
  FenetreFrmPatient(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, QWidget* parent = nullptr);
  ~FenetreFrmPatient() override;

  ModeleFrmPatient& modele() { return modele_; }
  ControleurFrmPatient& controleur() { return *controleur_; }
  // The window from the model.
  void rafraichir();

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;
  void done(int resultat) override;

 private:
  // A handler run with its errors reported, then the window redrawn (and closed when the command unloaded it).
  template <typename F>
  void agir(F&& f);

  ContexteApplication& ctx_;
  ModeleFrmPatient modele_;
  std::unique_ptr<ControleurFrmPatient> controleur_;
  QLineEdit* critrech_ = nullptr;
  QListWidget* lispat_ = nullptr;
  QListWidget* list1_ = nullptr;
  QLineEdit* textes_[32] = {};
  QLineEdit* text10_ = nullptr;
  QLineEdit* diagnostiques_[6] = {};  // Text1(14) to Text1(19)
  QLineEdit* simples_[5] = {};  // Text3 to Text6, aiguillageSTS
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QWidget* fiche_ = nullptr;
  QScrollArea* defilementFiche_ = nullptr;
  QMap<QString, QPushButton*> boutons_;
};

// patges (mode 0, maintenance) and choipat (mode 1, selection): the window, modal.
void OuvrirFrmPatient(ContexteApplication& ctx, int mode, caresheet::ControleurFormsoin* formsoin, QWidget* parent);

}  // namespace records
}  // namespace velorand
