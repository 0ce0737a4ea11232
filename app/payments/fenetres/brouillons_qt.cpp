/*
 * Shows saved drafts in a table and hands the chosen one to a callback. OuvrirBrouillons reads the
 * drafts, runs the dialog modally, and calls back only after exec() has returned Accepted. Inside
 * the dialog, the button and the double click both go through Reprendre(), which turns the current
 * row into an entry of brouillons_, asks for confirmation if that draft was billed, and leaves the
 * result in choisi. Table rows and brouillons_ must therefore stay in the same order.
 */
#include "payments/fenetres/brouillons_qt.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "payments/brouillons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velorand::payments {

// Keeps its own copy of the drafts, so the caller's vector need not outlive the constructor.
FenetreBrouillons::FenetreBrouillons(const std::vector<ResumeBrouillon>& brouillons, QWidget* parent)
    : QDialog(parent), brouillons_(brouillons) {
  setObjectName(QStringLiteral("brouillons"));
  setWindowTitle(QStringLiteral("Brouillons"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Feuilles de soins gardées dans le brouillon : choisissez un patient pour "
                                         "reprendre la sienne."),
                          this));
  liste = new QTableWidget(static_cast<int>(brouillons.size()), 5, this);
  liste->setObjectName(QStringLiteral("liste"));
  liste->setHorizontalHeaderLabels({QStringLiteral("Patient"), QStringLiteral("N° sécu"), QStringLiteral("Date FS"),
                                    QStringLiteral("Actes"), QStringLiteral("Facturé depuis")});
  liste->setSelectionBehavior(QAbstractItemView::SelectRows);
  liste->setSelectionMode(QAbstractItemView::SingleSelection);
  liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
  liste->verticalHeader()->hide();
  liste->horizontalHeader()->setStretchLastSection(true);
  int r = 0;
  for (const ResumeBrouillon& b : brouillons) {
    // An invalid date or an unbilled draft gives an empty cell, so the array keeps its five
    // entries, in the order of the headers.
    const QString cellules[5] = {b.nom + QLatin1Char(' ') + b.prenom, b.nosecu,
                                 b.date.isValid() ? b.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(), b.actes,
                                 b.facture.facture() ? b.facture.texte() : QString()};
    // The table takes ownership of each item, so nothing here deletes them.
    for (int c = 0; c < 5; ++c) liste->setItem(r, c, new QTableWidgetItem(cellules[c]));
    ++r;
  }
  liste->resizeColumnsToContents();
  // Preselecting the first row lets the button work at once, without a click in the list.
  if (r > 0) liste->selectRow(0);
  l->addWidget(liste);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  reprendre = new QPushButton(QStringLiteral("&Reprendre"), this);
  reprendre->setObjectName(QStringLiteral("reprendre"));
  fermer = new QPushButton(QStringLiteral("&Fermer"), this);
  fermer->setObjectName(QStringLiteral("fermer"));
  reprendre->setEnabled(r > 0);
  boutons->addWidget(reprendre);
  boutons->addWidget(fermer);
  l->addLayout(boutons);
  connect(reprendre, &QPushButton::clicked, this, &FenetreBrouillons::Reprendre);
  connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
  // The clicked cell's coordinates are dropped because Reprendre() reads the current row, which
  // the double click has already set.
  connect(liste, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Reprendre(); });
  resize(620, 320);
}

// The row number is used directly as an index into brouillons_. This holds because rows are filled
// in that order and sorting is never turned on; a sortable table would need the index stored in
// its items.
void FenetreBrouillons::Reprendre() {
  const int r = liste->currentRow();
  // currentRow() is -1 when no row is current.
  if (r < 0 || r >= static_cast<int>(brouillons_.size())) return;
  const ResumeBrouillon& b = brouillons_[static_cast<std::size_t>(r)];
  // A sheet saved since would be billed a second time.
  if (b.facture.facture() && confirmer &&
      !confirmer(QStringLiteral("Ce brouillon a déjà été facturé : %1.\r\nLe reprendre quand même ? Enregistrée de "
                                "nouveau, la feuille serait facturée une seconde fois.")
                     .arg(b.facture.texte())))
    return;
  // Set before accept(), since the caller reads choisi as soon as exec() returns. A refused
  // confirmation returns earlier, leaving choisi untouched and the dialog open for another choice.
  choisi = b;
  accept();
}

void OuvrirBrouillons(ContexteApplication& ctx, std::function<void(const ResumeBrouillon&)> reprendre,
                      QWidget* parent) {
  if (!ctx.bases) return;
  const std::vector<ResumeBrouillon> liste = Brouillons(ctx, *ctx.bases).BrouillonsDuPraticien();
  if (liste.empty()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Aucune feuille de soins n'est gardée dans le brouillon.\r\nLe bouton "
                                         "« Brouillon » de la feuille de soins en garde une pour le patient en cours."),
                          Dialogues::Icone::Information);
    // The dialog is not built for an empty list, so the callback is not called either.
    return;
  }
  FenetreBrouillons f(liste, parent);
  // Capturing ctx by reference is enough: the dialog is local and modal, so the function ends with
  // this call's scope.
  f.confirmer = [&ctx](const QString& texte) {
    return ctx.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Exclamation,
                                 Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui;
  };
  // The patient's questions come once the list is gone.
  if (f.exec() == QDialog::Accepted && f.choisi.patient > 0 && reprendre) reprendre(f.choisi);
}

}  // namespace velorand::payments
