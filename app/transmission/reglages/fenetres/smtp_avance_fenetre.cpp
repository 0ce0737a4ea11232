/*
 * Shows three SMTP switches read from orvosv32.ini and writes them back when the user saves. The
 * constructor reads the file once, sets the boxes and connects the buttons; nothing is written
 * before Enregistrer is pressed.
 */
#include "transmission/reglages/fenetres/smtp_avance_fenetre.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "transmission/reglages/smtp_avance.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::transmission {

FrmAdvSMTP::FrmAdvSMTP(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("FrmAdvSMTP"));
  setWindowTitle(QStringLiteral("Paramètres avancés SMTP"));
  // No control box: no close button in the title bar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  auto* mise = new QHBoxLayout(this);
  auto* cases = new QVBoxLayout;
  CheckENVID = new QCheckBox(QStringLiteral("Activer ENVID"), this);
  CheckNOTIFY = new QCheckBox(QStringLiteral("Activer NOTIFY"), this);
  CheckEHLO = new QCheckBox(QStringLiteral("Activer EHLO"), this);
  for (QCheckBox* c : {CheckENVID, CheckNOTIFY, CheckEHLO}) cases->addWidget(c);
  mise->addLayout(cases);
  auto* boutons = new QVBoxLayout;
  Command1 = new QPushButton(QStringLiteral("&Enregistrer"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("&Annuler"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  boutons->addWidget(Command1);
  boutons->addWidget(Command2);
  mise->addLayout(boutons);

  const QString ini = ctx_.espace.profil(QStringLiteral("orvosv32.ini"));
  const OptionsSmtpAvancees o = LireOptionsSmtpAvancees(ini);
  CheckENVID->setChecked(o.ENVID);
  CheckNOTIFY->setChecked(o.NOTIFY);
  CheckEHLO->setChecked(o.EHLO);

  // ini is captured by value because the handler runs after the constructor's local variable is
  // gone.
  connect(Command1, &QPushButton::clicked, this, [this, ini] {
    // The window closes only when the write reports success; otherwise the boxes stay as set and
    // the user can try again.
    bool ok = false;
    SignalerErreurs(ctx_, QString(), [&] {
      // The values are given by position, ENVID, NOTIFY, EHLO. As all three are bool, swapping two
      // would compile and store one switch as the other.
      ok = EcrireOptionsSmtpAvancees(ctx_.dialogues, ini,
                                     {CheckENVID->isChecked(), CheckNOTIFY->isChecked(), CheckEHLO->isChecked()});
    });
    if (ok) accept();
  });
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace velorand::transmission
