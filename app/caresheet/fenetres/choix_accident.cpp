/*
 * Builds the work-accident dialog, runs it and turns the checked radio button into a number for
 * the caller. The button group's ids are the answers themselves, so no table links the two, and
 * the flow text above the choices follows the button clicked.
 */
#include "caresheet/fenetres/choix_accident.h"

#include "caresheet/formsoin/accident_travail.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velorand::caresheet {

int ChoisirAccidentTravail(QWidget* parent, const QStringList& champs, const QDate& aujourdhui) {
  QDialog d(parent);
  d.setObjectName(QStringLiteral("choixat"));
  d.setWindowTitle(QStringLiteral("Choix des accidents travail présents en carte"));
  auto* disposition = new QVBoxLayout(&d);
  // Text number 0 stands until a button is clicked, which replaces it with the text of its own
  // number.
  auto* flux = new QLabel(FluxAccident(champs, 0), &d);
  flux->setObjectName(QStringLiteral("Label1"));
  QFont police = flux->font();
  police.setPointSizeF(13.5);
  flux->setFont(police);
  disposition->addWidget(flux);
  auto* cadre = new QGroupBox(QStringLiteral("Choix date Accident"), &d);
  auto* options = new QVBoxLayout(cadre);
  auto* groupe = new QButtonGroup(&d);
  for (int n : {1, 2}) {
    const QString libelle = LibelleAccident(champs, n, aujourdhui);
    // The second accident is offered only when it has a label; the first keeps its button even
    // with an empty one.
    if (n == 2 && libelle.isEmpty()) continue;
    auto* o = new QRadioButton(libelle, cadre);
    o->setObjectName(QStringLiteral("Option%1").arg(n));
    groupe->addButton(o, n);
    options->addWidget(o);
    // The lambda holds its own copies of champs and n, and the label as context object ends the
    // connection with it.
    QObject::connect(o, &QRadioButton::clicked, flux, [flux, champs, n] { flux->setText(FluxAccident(champs, n)); });
  }
  auto* autre = new QRadioButton(QStringLiteral("Autre AT non présent en carte"), cadre);
  autre->setObjectName(QStringLiteral("Option4"));
  // Ids 1, 2 and 4 are returned as they are; 3 stays free for OK without a choice.
  groupe->addButton(autre, 4);
  options->addWidget(autre);
  disposition->addWidget(cadre);
  auto* boutons = new QDialogButtonBox(&d);
  boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("Command1"));
  boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Command2"));
  QObject::connect(boutons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(boutons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  disposition->addWidget(boutons);
  if (d.exec() != QDialog::Accepted) return 0;
  const int choix = groupe->checkedId();
  // checkedId() is -1 when no button is checked, which becomes 3.
  return choix < 0 ? 3 : choix;
}

}  // namespace velorand::caresheet
