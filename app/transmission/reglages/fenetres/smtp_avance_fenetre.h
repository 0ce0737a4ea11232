#pragma once
// FrmAdvSMTP ("Paramètres avancés SMTP"): three switches of orvosv32.ini
// [Internet]. Annuler is the default and the cancel button: Enter on a check
// box and Escape leave without saving.

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

class FrmAdvSMTP : public QDialog {
  Q_OBJECT
 public:
  FrmAdvSMTP(ContexteApplication& ctx, QWidget* parent = nullptr);

  QCheckBox *CheckENVID = nullptr, *CheckNOTIFY = nullptr, *CheckEHLO = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr;

 private:
  ContexteApplication& ctx_;
};

}  // namespace velorand::transmission
