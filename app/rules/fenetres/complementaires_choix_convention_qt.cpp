/*
 * Shows the rows of a ChoixConvention in a modal list and reports the user's actions back to it.
 * The logic supplies headers, rows, column widths and position in twips, which the window turns
 * into pixels. Selecting a row or pressing a button calls the logic, and closing hands it the
 * layout then in use. The window holds the logic by reference, so the logic must outlive it.
 */
#include "rules/fenetres/complementaires_choix_convention_qt.h"

#include "common/journal.h"
#include "rules/fenetres/twips_fenetres.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace velorand::rules::complementaires {

FenetreChoixConventionQt::FenetreChoixConventionQt(ChoixConvention& choix, QWidget* parent)
    : QDialog(parent), choix_(choix) {
  setObjectName(QStringLiteral("choixconvention"));
  setWindowTitle(QStringLiteral("Choix convention complémentaire"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  liste_ = new QTreeWidget(this);
  liste_->setObjectName(QStringLiteral("lv1"));
  liste_->setRootIsDecorated(false);
  liste_->setHeaderLabels(ChoixConvention::entetes());
  liste_->setSelectionMode(QAbstractItemView::SingleSelection);
  liste_->setAllColumnsShowFocus(true);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
  annuler_->setObjectName(QStringLiteral("Command2"));
  for (int i = 0; i < choix.nombreLignes(); ++i) {
    auto* item = new QTreeWidgetItem(liste_, choix.ligne(i));
    // ligne() counts from 0 but cliquerLigne() is given a number counted from 1: the item made
    // from ligne(0) carries 1.
    item->setData(0, Qt::UserRole, i + 1);
  }
  const DispositionChoixConvention& d = choix.disposition();
  for (int n = 0; n < kColonnesChoixConvention; ++n) liste_->setColumnWidth(n, Px(d.largeurs[static_cast<std::size_t>(n)]));
  if (liste_->topLevelItemCount() > 0) liste_->setCurrentItem(liste_->topLevelItem(0));
  liste_->setGeometry(Px(100), Px(100), Px(ChoixConvention::largeurListe(d.width)), Px(1900));
  ok_->setGeometry(Px(ChoixConvention::gaucheOK(d.width)), Px(2100), Px(1500), Px(400));
  annuler_->setGeometry(Px(ChoixConvention::gaucheAnnuler(d.width)), Px(2100), Px(1500), Px(400));
  setGeometry(Px(d.left), Px(d.top), Px(d.width), Px(ChoixConvention::kHauteur));
  // The row OK takes is the one the user sees selected, chosen by the mouse or the keyboard.
  connect(liste_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The current item becomes null when the list loses its selection; there is then no row number
    // to report.
    if (!item) return;
    SignalerErreurs(choix_.ctx(), QStringLiteral("choixconvention"), [&] { choix_.cliquerLigne(item->data(0, Qt::UserRole).toInt()); });
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    // The logic's ok() comes before accept(), because accept() runs done(), which already calls
    // fermer().
    SignalerErreurs(choix_.ctx(), QStringLiteral("choixconvention"), [&] { choix_.ok(); });
    accept();
  });
  connect(annuler_, &QPushButton::clicked, this, [this] {
    SignalerErreurs(choix_.ctx(), QStringLiteral("choixconvention"), [&] { choix_.annuler(); });
    reject();
  });
}

void FenetreChoixConventionQt::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int largeur = Twips(e->size().width());
  ok_->move(Px(ChoixConvention::gaucheOK(largeur)), ok_->y());
  annuler_->move(Px(ChoixConvention::gaucheAnnuler(largeur)), annuler_->y());
  liste_->resize(Px(ChoixConvention::largeurListe(largeur)), liste_->height());
}

// Both buttons and the close box end here, the close box without passing through annuler(). The
// copy starts from the logic's own layout, so a field not measured below keeps its value.
void FenetreChoixConventionQt::done(int r) {
  DispositionChoixConvention d = choix_.disposition();
  const QRect g = geometry();
  d.top = Twips(g.top());
  d.left = Twips(g.left());
  d.width = Twips(g.width());
  for (int n = 0; n < kColonnesChoixConvention; ++n) d.largeurs[static_cast<std::size_t>(n)] = Twips(liste_->columnWidth(n));
  // Tells the logic whether the measured geometry is that of an ordinary window or of a minimized
  // or maximized one.
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  SignalerErreurs(choix_.ctx(), QStringLiteral("choixconvention"), [&] { choix_.fermer(normal, d); });
  QDialog::done(r);
}

FenetreChoixConvention FenetreChoixConventionDuProgramme(QWidget* parent) {
  // The returned function may be called after the parent is gone: the QPointer is then null and
  // the active window becomes the owner.
  QPointer<QWidget> p(parent);
  return [p](ChoixConvention& choix) {
    FenetreChoixConventionQt f(choix, p ? p.data() : QApplication::activeWindow());
    f.exec();
  };
}

}  // namespace velorand::rules::complementaires
