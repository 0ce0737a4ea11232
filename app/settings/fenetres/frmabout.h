#pragma once
// frmAbout, "A propos de Velorand": the program's title, the workstation
// configuration report built once the box is shown, its text, FC and MIF
// exports, the opening of what a line names, the code word on OK and the
// Ctrl+F12 switch of the approval-test mode on the first line.

#include "settings/a_propos.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

class FrmAbout : public QDialog {
  Q_OBJECT
 public:
  // quitterProgramme: the main window's normal closing, run after the test-mode switch.
  FrmAbout(ContexteApplication& ctx, QWidget* parent, std::function<void()> quitterProgramme = {});

  QLabel* lblTitle = nullptr;
  QLabel* lblDescription = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QTimer* Timer1 = nullptr;

  // The Save dialog (title, proposed name, filter, initial folder): the chosen
  // path, empty when cancelled. A file dialog unless a test sets its own.
  std::function<QString(const QString&, const QString&, const QString&, const QString&)> choisirFichier;

  void Timer1_Timer();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void cmdSysInfo_Click();
  void List1_DblClick();
  // BasculeModeTest: the key-down of the list.
  void BasculeModeTest(int touche, Qt::KeyboardModifiers modificateurs);

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  void enregistrer(const QString& titre, const QString& propose, const QString& filtre,
                   const std::function<void(const QString&)>& action);

  ContexteApplication& ctx_;
  std::function<void()> quitter_;
  MotCode motCode_;
};

// The box, modal, owned by `proprietaire`.
void AfficherAPropos(ContexteApplication& ctx, QWidget* proprietaire, std::function<void()> quitterProgramme);

}  // namespace velorand::settings
