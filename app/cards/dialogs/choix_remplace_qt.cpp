/*
 * Builds a modal list of the replacements offered to a substitute and turns the row current at OK
 * into that replacement's ident. The ident travels unseen in the row's item data, and any way out
 * other than OK ends in RemplacementAnnule.
 */
#include "cards/dialogs/choix_remplace_qt.h"

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velorand::cards {

qint32 ChoisirPraticienRemplace(QWidget* parent, const QList<Remplacement>& remplacements) {
  QDialog d(parent);
  d.setObjectName(QStringLiteral("choixremplace"));
  d.setWindowTitle(QStringLiteral("Choix Praticien remplacé"));
  auto* disposition = new QVBoxLayout(&d);
  auto* titre = new QLabel(QStringLiteral("Confirmez votre situation de remplacement du praticien :"), &d);
  QFont police = titre->font();
  police.setPointSize(12);
  titre->setFont(police);
  disposition->addWidget(titre);
  auto* liste = new QTreeWidget(&d);
  liste->setObjectName(QStringLiteral("ListView1"));
  liste->setRootIsDecorated(false);
  liste->setHeaderLabels({QStringLiteral("Identifiant"), QStringLiteral("Clé"), QStringLiteral("Nom"), QStringLiteral("Prénom")});
  for (const Remplacement& r : remplacements) {
    auto* e = new QTreeWidgetItem(liste, {r.identremplace, QString::number(r.situationremplace), r.nom, r.prenom});
    // Stored under column 0 and read back from column 0 after exec, so the result depends neither
    // on the row's position nor on its displayed text.
    e->setData(0, Qt::UserRole, r.ident);
  }
  if (liste->topLevelItemCount() > 0) liste->setCurrentItem(liste->topLevelItem(0));
  disposition->addWidget(liste);
  auto* boutons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  ok->setObjectName(QStringLiteral("Command1"));
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), &d);
  annuler->setObjectName(QStringLiteral("Command2"));
  boutons->addWidget(ok);
  boutons->addWidget(annuler);
  disposition->addLayout(boutons);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
  // The second test covers an empty list: no row was made current, so OK would otherwise
  // dereference a null item.
  if (d.exec() != QDialog::Accepted || !liste->currentItem()) return RemplacementAnnule;
  return liste->currentItem()->data(0, Qt::UserRole).toInt();
}

}  // namespace velorand::cards
