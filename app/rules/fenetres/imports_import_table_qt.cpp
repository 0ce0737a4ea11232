/*
 * Drives the table import from a resizable list with check boxes. The first show starts a wait
 * under the hourglass; then premierTop() has the logic read the file, with a file chooser at its
 * disposal, and fills the list. Ticks go to the logic as they are made, and the six buttons run
 * its commands, after which the ticks are copied back from it. Every closing passes through
 * done(), which hands the layout to the logic. OuvrirImportTable wraps all this in one modal call
 * that returns the logic's result.
 */
#include "rules/fenetres/imports_import_table_qt.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "rules/fenetres/twips_fenetres.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QTreeWidget>

namespace velorand::rules::complementaires {

namespace {


const QString kForme = QStringLiteral("frmimptab");

// Left, top and width are in twips; the height, 375 for all six, is given where the buttons are
// made.
struct Bouton {
  const char* nom;
  const char* legende;
  int left, top, width;
};
// In the order Command1 .. Command6, at their design places.
constexpr Bouton kBoutons[] = {
    {"Command1", "&Mettre à jour les éléments sélectionnés", 6570, 3960, 2925},
    {"Command2", "&Tout mettre à jour", 120, 3960, 1425},
    {"Command3", "&Annuler", 7980, 4440, 1515},
    {"Command4", "&Sélectionner tout", 3434, 3960, 1395},
    {"Command5", "Ne &Rien  mettre à jour", 1627, 3960, 1725},
    {"Command6", "&Désélectionner tout", 4911, 3960, 1575},
};

// "conv*.*" and "Fichiers csv|*.csv" as the file dialog takes them.
QString ChoisirFichier(QWidget* parent, const QString& nom, const QString& filtre) {
  // With the name "conv*.*" and the filter "Fichiers csv|*.csv" the dialog gets "conv*.*
  // (conv*.*);;Fichiers csv (*.csv)". value() gives an empty string instead of failing when the
  // filter has no "|". A cancelled dialog returns an empty path.
  const QStringList f = filtre.split(QLatin1Char('|'));
  const QString filtres = QStringLiteral("%1 (%2);;%3 (%4)").arg(nom, nom, f.value(0), f.value(1));
  return QFileDialog::getOpenFileName(parent, QString(), QString(), filtres);
}

}  // namespace

FenetreImportTable::FenetreImportTable(ImportTable& import, QWidget* parent, int attenteMs)
    : QDialog(parent), import_(import), attenteMs_(attenteMs) {
  setObjectName(kForme);
  setWindowTitle(import.legende());
  // Sizable, without minimize and maximize buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(Px(ImportTable::kLargeurMin), Px(ImportTable::kHauteurMin));
  liste_ = new QTreeWidget(this);
  liste_->setObjectName(QStringLiteral("ListView1"));
  liste_->setRootIsDecorated(false);
  liste_->setAllColumnsShowFocus(true);
  liste_->setColumnCount(kColonnesImportTable);
  liste_->setHeaderLabels(import.titres());
  for (int i = 0; i < kColonnesImportTable; ++i) liste_->setColumnWidth(i, Px(import.largeurs().at(i)));
  liste_->setGeometry(Px(90), Px(120), Px(9405), Px(3765));
  // bouton(n) reads position n - 1 of boutons_, so the table must stay in the order of the command
  // numbers.
  for (const Bouton& b : kBoutons) {
    auto* w = new QPushButton(QString::fromUtf8(b.legende), this);
    w->setObjectName(QString::fromLatin1(b.nom));
    w->setGeometry(Px(b.left), Px(b.top), Px(b.width), Px(375));
    boutons_ << w;
  }
  connect(liste_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int colonne) {
    // Only column 0 carries the check box, and remplissage_ is raised while the window sets ticks
    // itself; both tests keep such changes from reaching cocher().
    if (remplissage_ || colonne != 0) return;
    import_.cocher(liste_->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
  });
  connect(bouton(1), &QPushButton::clicked, this, [this] { commande([this] { return import_.Command1(); }); });
  connect(bouton(2), &QPushButton::clicked, this, [this] { commande([this] { return import_.Command2(); }); });
  connect(bouton(3), &QPushButton::clicked, this, [this] { commande([this] { return import_.Command3(); }); });
  // Command4 and Command6 give no closing answer, so false is returned for them and the window
  // stays open.
  connect(bouton(4), &QPushButton::clicked, this, [this] { commande([this] { import_.Command4(); return false; }); });
  connect(bouton(5), &QPushButton::clicked, this, [this] { commande([this] { return import_.Command5(); }); });
  connect(bouton(6), &QPushButton::clicked, this, [this] { commande([this] { import_.Command6(); return false; }); });
  const DispositionImportTable& d = import.disposition();
  setGeometry(Px(d.left), Px(d.top), Px(ImportTable::largeurAjustee(d.width)), Px(ImportTable::hauteurAjustee(d.height)));
}

void FenetreImportTable::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window can be shown more than once, for instance after being hidden; the wait and the
  // reading must start a single time.
  if (attenteLancee_) return;
  attenteLancee_ = true;
  // The load's wait under the hourglass, the event loop running; then the first tick.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Remembers that one override cursor is still to be removed. Whichever comes first, the timer or
  // done(), removes it and lowers the flag, so the cursor stack is not popped twice.
  curseur_ = true;
  // Tied to this window as context: if the window is destroyed during the wait, the timer's
  // function is not run.
  QTimer::singleShot(attenteMs_, this, [this] {
    if (curseur_) QApplication::restoreOverrideCursor();
    curseur_ = false;
    premierTop();
  });
}

void FenetreImportTable::premierTop() {
  // Choosing a file runs its own event loop, during which this window may be destroyed. The
  // QPointer tells, both for the dialog's parent and before the members are used again below.
  QPointer<FenetreImportTable> moi(this);
  SignalerErreurs(import_.ctx(), kForme, [&] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out of the block, an exception included.
    struct Retour {
      ~Retour() { QApplication::restoreOverrideCursor(); }
    } retour;
    // A test scripts the choice (ctx.services.regles) as it scripts boxes.
    const ChoixFichier choix = import_.ctx().services.regles.choixFichierImportTable;
    import_.premierTop([moi, choix](const QString& nom, const QString& filtre) {
      if (choix) return choix(nom, filtre);
      return ChoisirFichier(moi ? moi.data() : nullptr, nom, filtre);
    });
  });
  if (!moi) return;
  // Title, headers and widths were first set before the reading; they are taken again from the
  // logic, which may have changed them.
  setWindowTitle(import_.legende());
  liste_->setHeaderLabels(import_.titres());
  for (int i = 0; i < kColonnesImportTable; ++i) liste_->setColumnWidth(i, Px(import_.largeurs().at(i)));
  liste_->headerItem()->setTextAlignment(4, Qt::AlignLeft);
  remplir();
}

// Rebuilds the list from the logic's lines. Rows keep the order of lignes(), because a tick is
// reported by its row index.
void FenetreImportTable::remplir() {
  remplissage_ = true;
  liste_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(import_.lignes().size());
  for (const LigneImport& l : import_.lignes()) {
    // An empty first column is put before the line's own texts to hold the check box, so
    // colonnes[0] appears in column 1.
    auto* item = new QTreeWidgetItem(QStringList{QString()} + l.colonnes);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, l.cochee ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, l.numero);
    items << item;
  }
  liste_->addTopLevelItems(items);
  remplissage_ = false;
}

// Needed after commands that change ticks in the logic alone. The loop stops at the shorter of the
// two lists, so it does nothing before the list has been filled.
void FenetreImportTable::cochesDepuisLogique() {
  remplissage_ = true;
  const QList<LigneImport>& l = import_.lignes();
  for (int i = 0; i < liste_->topLevelItemCount() && i < l.size(); ++i)
    liste_->topLevelItem(i)->setCheckState(0, l.at(i).cochee ? Qt::Checked : Qt::Unchecked);
  remplissage_ = false;
}

void FenetreImportTable::commande(const std::function<bool()>& action) {
  // Stays false unless the action returns true, so the window closes only on that answer.
  bool fermer = false;
  SignalerErreurs(import_.ctx(), kForme, [&] { fermer = action(); });
  cochesDepuisLogique();
  // Any result other than 0 counts as accepted.
  if (fermer) done(import_.ResultatImportTable() ? QDialog::Accepted : QDialog::Rejected);
}

void FenetreImportTable::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  const int w = ImportTable::largeurAjustee(Twips(e->size().width()));
  const int h = ImportTable::hauteurAjustee(Twips(e->size().height()));
  // A size that the logic adjusts is applied by resize(), which brings a new resizeEvent; the
  // controls are laid out in that later pass. The comparison is made in pixels, since a size
  // converted to twips and back is what the window can really take.
  if (Px(w) != e->size().width() || Px(h) != e->size().height()) {
    resize(Px(w), Px(h));
    return;
  }
  liste_->resize(Px(ImportTable::largeurListe(w)), Px(ImportTable::hauteurListe(h)));
  // These five share one row (top 3960 in the design) and Command3 stands on its own below it
  // (4440), hence two separate heights. Only the vertical place follows the window.
  for (int n : {1, 2, 4, 5, 6}) bouton(n)->move(bouton(n)->x(), Px(ImportTable::hautBoutons(h)));
  bouton(3)->move(bouton(3)->x(), Px(ImportTable::hautAnnuler(h)));
}

void FenetreImportTable::done(int r) {
  // Whatever closes the window (a command, the close box, Esc): the layout, then the end.
  if (curseur_) QApplication::restoreOverrideCursor();
  curseur_ = false;
  DispositionImportTable d;
  const QRect g = geometry();
  d.top = Twips(g.top());
  d.left = Twips(g.left());
  d.width = Twips(g.width());
  d.height = Twips(g.height());
  QList<int> largeurs;
  // Widths are listed in column order, the check box column first, as the constructor reads them
  // back by index.
  for (int i = 0; i < kColonnesImportTable; ++i) largeurs << Twips(liste_->columnWidth(i));
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  SignalerErreurs(import_.ctx(), kForme, [&] { import_.fermer(normal, d, largeurs); });
  QDialog::done(r);
}

int OuvrirImportTable(ContexteApplication& ctx, const CartesRegles& cartes, int tag, const QString& fichier,
                      QWidget* parent) {
  ImportTable import(ctx, cartes);
  import.tag = QString::number(tag);
  import.fichier = fichier;
  FenetreImportTable f(import, parent ? parent : QApplication::activeWindow(), ctx.services.regles.attenteImportTable);
  // exec() returns once done() has run, so the result read next is the final one.
  f.exec();
  return import.ResultatImportTable();
}

std::function<int(const QString&, int)> ImportateurTable(ContexteApplication& ctx, std::function<CartesRegles()> cartes,
                                                        QWidget* parent) {
  // The returned function keeps a plain pointer to the context, which must outlive it, but a
  // guarded one to the parent: once that is destroyed, null is passed and OuvrirImportTable uses
  // the active window.
  QPointer<QWidget> p(parent);
  ContexteApplication* c = &ctx;
  return [c, cartes = std::move(cartes), p](const QString& chemin, int genre) {
    return OuvrirImportTable(*c, cartes(), genre, chemin, p ? p.data() : nullptr);
  };
}

}  // namespace velorand::rules::complementaires
