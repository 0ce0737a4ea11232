/*
 * Runs a modal countdown. Timer1 ticks once a second, lowers restantes_ and has Afficher redraw
 * the label; at zero the dialog accepts itself, while Annuler rejects it. CompteAReboursEnvoiAuto
 * turns that result into a bool.
 */
#include "transmission/fenetres/fenvoiauto.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::transmission {

FEnvoiAuto::FEnvoiAuto(QWidget* parent, int secondes) : QDialog(parent), restantes_(secondes) {
  setObjectName(QStringLiteral("fEnvoiAuto"));
  setWindowTitle(QStringLiteral("Envoi automatique"));
  auto* l = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  bAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
  bAnnuler->setObjectName(QStringLiteral("bAnnuler"));
  l->addWidget(Label1);
  l->addWidget(bAnnuler);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(Timer1, &QTimer::timeout, this, [this] {
    // The count drops before the test, so 30 accepts on the 30th tick. A start of 0 still waits
    // one tick, reaches -1 and accepts; Afficher shows such negatives as 0.
    restantes_ -= 1;
    Afficher();
    if (restantes_ <= 0) {
      Timer1->stop();
      accept();
    }
  });
  Afficher();
  Timer1->start();
}

void FEnvoiAuto::Afficher() {
  Label1->setText(QStringLiteral("La télétransmission automatique va commencer dans %1 seconde(s).\n"
                                 "Cliquez sur Annuler pour ne pas transmettre aujourd'hui.")
                      .arg(std::max(restantes_, 0)));
}

bool CompteAReboursEnvoiAuto(QWidget* parent, int secondes) {
  FEnvoiAuto f(parent, secondes);
  return f.exec() == QDialog::Accepted;
}

}  // namespace velorand::transmission
