#include "settings/fenetres/frmoptions.h"

#include "common/contexte.h"
#include "common/journal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velorand::settings {

GrilleParametres::GrilleParametres(ContexteApplication& ctx, QWidget* parent)
    : QTableView(parent), modele_(new ModeleGrilleParametres(ctx, this)) {
  setObjectName(QStringLiteral("dbgParam"));
  setModel(modele_);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(false);
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
  horizontalHeader()->resizeSection(1, 4005 / 15);
  verticalHeader()->setVisible(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void GrilleParametres::validerSaisie() {
  if (state() != QAbstractItemView::EditingState) return;
  // The open editor: the one with the focus, else the one the delegate put on the viewport.
  QWidget* editeur = QApplication::focusWidget();
  if (editeur && isAncestorOf(editeur)) {
    while (editeur->parentWidget() && editeur->parentWidget() != viewport()) editeur = editeur->parentWidget();
  } else {
    editeur = nullptr;
    for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) editeur = w;
  }
  if (!editeur) return;
  commitData(editeur);
  closeEditor(editeur, QAbstractItemDelegate::NoHint);
}

FrmOptions::FrmOptions(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Options"));
  auto* vbox = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  vbox->addWidget(SSTab1);
  auto* onglet = new QWidget(SSTab1);
  auto* grille = new QVBoxLayout(onglet);
  dbgParam = new GrilleParametres(ctx_, onglet);
  grille->addWidget(dbgParam);
  SSTab1->addTab(onglet, QStringLiteral("Paramètres"));
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  cmdok = new QPushButton(QStringLiteral("OK"), this);
  cmdok->setObjectName(QStringLiteral("cmdok"));
  cmdCancel = new QPushButton(QStringLiteral("Annuler"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdApply = new QPushButton(QStringLiteral("Appliquer"), this);
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  for (QPushButton* b : {cmdok, cmdCancel, cmdApply}) {
    b->setAutoDefault(false);
    boutons->addWidget(b);
  }
  vbox->addLayout(boutons);
  resize(9000 / 15 + 40, 6000 / 15);

  // The buttons take the focus first, so an edit still open is stored before the save.
  connect(cmdok, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, {}, [&] {
      update_options();
      accept();
    });
  });
  connect(cmdApply, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { update_options(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Load: InitialiserListeParametres once the other settings are shown.
  dbgParam->modele().charger();
}

void FrmOptions::update_options() {
  dbgParam->validerSaisie();
  dbgParam->modele().enregistrer();
}

void AfficherOptions(ContexteApplication& ctx, QWidget* proprietaire) {
  FrmOptions f(ctx, proprietaire);
  f.exec();
}

}  // namespace velorand::settings
