#include "caresheet/fenetres/petits_choix_qt.h"

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velorand {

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
    e->setData(0, Qt::UserRole, r.ident);
  }
  if (liste->topLevelItemCount() > 0) liste->setCurrentItem(liste->topLevelItem(0));
  disposition->addWidget(liste);
  auto* boutons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setDefault(true);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), &d);
  annuler->setObjectName(QStringLiteral("Command2"));
  boutons->addWidget(ok);
  boutons->addWidget(annuler);
  disposition->addLayout(boutons);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
  if (d.exec() != QDialog::Accepted || !liste->currentItem()) return RemplacementAnnule;
  return liste->currentItem()->data(0, Qt::UserRole).toInt();
}

namespace {

// Closes only on a payment mode that can stand.
class DialogueModeReglement : public QDialog {
 public:
  DialogueModeReglement(QWidget* parent, const QList<QVariant>& identifiants)
      : QDialog(parent), identifiants_(identifiants) {}
  QComboBox* liste = nullptr;
  void accept() override {
    if (ModeReglementChoisi(identifiants_, liste->currentIndex())) QDialog::accept();
  }
  void reject() override {}  // Escape and the close box: a mode must be chosen

 private:
  QList<QVariant> identifiants_;
};

}  // namespace

int ChoisirModeReglement(QWidget* parent, const QStringList& libelles, const QList<QVariant>& identifiants) {
  DialogueModeReglement d(parent, identifiants);
  d.setObjectName(QStringLiteral("choixmodereg"));
  d.setWindowTitle(QStringLiteral("Choix du mode de règlement"));
  d.setWindowFlags(d.windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* disposition = new QVBoxLayout(&d);
  d.liste = new QComboBox(&d);
  d.liste->setObjectName(QStringLiteral("Comboreglement"));
  for (int i = 0; i < libelles.size(); ++i) d.liste->addItem(libelles[i], identifiants.value(i));
  d.liste->setCurrentIndex(libelles.isEmpty() ? -1 : 0);
  disposition->addWidget(d.liste);
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setDefault(true);
  disposition->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  // No mode can stand: nothing to choose, the mode stays to be chosen later.
  bool possible = false;
  for (int i = 0; i < identifiants.size(); ++i) possible = possible || ModeReglementChoisi(identifiants, i);
  if (!possible) return -1;
  d.exec();
  return d.liste->currentIndex();
}

}  // namespace velorand
