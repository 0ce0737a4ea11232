#pragma once
// "Gestion des règlements Francs/Euros" (FrmFrEu): the change calculator.
// Modal; writes nothing. The calculation is rendu_monnaie.h's.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velorand::payments {

class FrmFrEu : public QDialog {
  Q_OBJECT
 public:
  // montantregle: the care sheet's amount box; francs: payments are typed in
  // francs on the care sheet (the amount given then defaults to euros).
  FrmFrEu(const QString& montantregle, bool francs, QWidget* parent = nullptr);

  QLineEdit* TxtMonFac = nullptr;
  QLineEdit* TxtMonDon = nullptr;
  QRadioButton *OptFf = nullptr, *OptEf = nullptr, *OptFd = nullptr, *OptEd = nullptr;
  QLabel *LblRE = nullptr, *LblRF = nullptr;
  QPushButton *CmdCalcul = nullptr, *CmdReinit = nullptr, *CmdFermer = nullptr;

  void Calculer();

 private:
  void montantChange(QLineEdit* boite);
  bool enCours_ = false;
};

}  // namespace velorand::payments
