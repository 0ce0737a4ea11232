#pragma once
// frmLogin "Sécurité Velorand": identifies the practitioner by name and
// password when no practitioner card was accepted at start-up. A card read
// and accepted by the polling meanwhile closes it as a good login. Its
// answers may come from the start-up's windows (a scripted run) instead of a
// person.

#include "data/praticiens.h"
#include "shell/demarrage.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::shell {

class FrmMain;

class FrmLogin : public QDialog {
  Q_OBJECT
 public:
  // reponses: asked for each attempt once the form shows (null: a person answers).
  FrmLogin(ContexteApplication& ctx, FrmMain& principale, FenetresDemarrage* reponses = nullptr);
  ~FrmLogin() override;

  bool ok = false;

  QLineEdit* txtUserName = nullptr;
  QLineEdit* txtPassword = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* Label1 = nullptr;
  QTimer Timer1;

  void cmdOK_Click();
  void cmdCancel_Click();
  void Timer1_Timer();
  // Unload: the processing-errors signal may come again.
  void Unload();

 protected:
  void reject() override;
  void showEvent(QShowEvent* e) override;

 private:
  void Load();
  void connecter();
  void repondre();
  ContexteApplication& ctx_;
  FrmMain& principale_;
  data::LimiteurConnexions limiteur_;
  FenetresDemarrage* reponses_ = nullptr;
  int essai_ = 0;
  bool okEnCours_ = false, timerEnCours_ = false, decharge_ = false;
};

}  // namespace velorand::shell
