#pragma once
// The purge reminder frmquestionpurge ("ATTENTION PURGE RECOMMANDEE") over
// its controller: no close box, OK is the only way out.

#include "maintenance/rappel_purge.h"

#include <QDialog>

#include <array>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velorand::maintenance {

class FrmQuestionPurge : public QDialog {
  Q_OBJECT
 public:
  explicit FrmQuestionPurge(const QString& fichierIni, QWidget* parent = nullptr);
  ModeleQuestionPurge& modele() { return m_; }
  void Afficher();

  QPlainTextEdit* Text1 = nullptr;
  std::array<QRadioButton*, 4> Option1{};
  QComboBox* Combo1 = nullptr;
  QPushButton* Command1 = nullptr;

 public slots:
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QString ini_;
  ModeleQuestionPurge m_;
  ControleurQuestionPurge c_;
  bool affichage_ = false;
  bool fini_ = false;
};

}  // namespace velorand::maintenance
