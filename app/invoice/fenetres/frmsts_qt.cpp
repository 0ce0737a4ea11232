/*
 * Puts the tariff assistance dialog on screen as a mirror of a controller's model. Clicks,
 * selections and timer ticks are passed to the controller or its model; each change the model
 * announces brings a full copy of its state back into the widgets, with synchro_ raised so that
 * the copy is not taken for user input. The data grids read the controller's own row lists, and a
 * typed value is written back through the controller. The window hooks itself into the controller
 * while it is open and unhooks when it closes, so the controller must outlive it.
 */
#include "invoice/fenetres/frmsts_qt.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::invoice {
namespace {

// The controller's measures are in twips, 1440 to the inch, which makes 15 per pixel at 96 dpi: a
// column of 735 twips is 49 pixels wide.
constexpr int TwipsParPixel = 15;
// Red sits in the low byte and blue in the third, the reverse of Qt's usual RGB order: 0x0000FF
// gives pure red and 0x00FFFF yellow.
QColor Couleur(qint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

// A valid parent means a cell, and cells of a flat table have no children, hence 0.
int GrilleSTS::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(lignes_.size()); }
int GrilleSTS::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant GrilleSTS::data(const QModelIndex& index, int role) const {
  // The list belongs to the controller and can shrink before the views are reset, so the row is
  // checked against its present size.
  if (!index.isValid() || index.row() >= lignes_.size()) return {};
  // The edit role gets the same text as the display role, so an editor opens on the value shown.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const LigneDonneeSTS& l = lignes_[index.row()];
  switch (index.column()) {
    case 0: return l.libellegroupe;
    case 1: return l.libellechamp;
    case 2: return l.modification();
    default: return l.valeur;
  }
}

QVariant GrilleSTS::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titres[] = {"Groupe", "Donnée", "Mod?", "Valeur"};
  return section >= 0 && section < 4 ? N(titres[section]) : QVariant();
}

Qt::ItemFlags GrilleSTS::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // The row is tested against the list's size before the list is indexed.
  if (index.isValid() && index.column() == 3 && index.row() < lignes_.size() &&
      lignes_[index.row()].codemodification != QLatin1String("N"))
    f |= Qt::ItemIsEditable;
  return f;
}

bool GrilleSTS::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Asks flags() again, so a call that does not come from a view obeys the same rule as typing.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const int ligne = index.row();
  // What is stored is the text the check returns, which need not be the one typed; the whole row
  // is then announced as changed, not just the value column.
  const QString texte = c_.ControlerSaisieValeur(lignes_[ligne], value.toString());
  c_.EcrireLigneGrille(lignes_, texte, ligne);
  emit dataChanged(this->index(ligne, 0), this->index(ligne, 3));
  return true;
}

// Nothing is loaded here, since the rows are read straight from the controller's list; the reset
// makes the views ask again for the row count and every cell.
void GrilleSTS::relire() {
  beginResetModel();
  endResetModel();
}

// The order matters: all widgets are built first, then the signals and controller callbacks are
// connected, and only then does Load run, because any change it makes calls synchroniser, which
// uses every widget pointer.
FrmSTS::FrmSTS(ContexteApplication& ctx, ControleurFrmSTS& c, QWidget* parent)
    : QDialog(parent), ctx_(ctx), c_(c) {
  ModeleFrmSTS& m = c.modele();
  setObjectName(QStringLiteral("frmSTS"));
  setWindowTitle(m.c(QStringLiteral("frmSTS")).texte);
  setMinimumSize(ControleurFrmSTS::LargeurMin / TwipsParPixel, ControleurFrmSTS::HauteurMin / TwipsParPixel);

  auto* racine = new QVBoxLayout(this);
  auto* milieu = new QHBoxLayout;
  racine->addLayout(milieu, 1);
  ListActes = new QListWidget(this);
  ListActes->setObjectName(N(frmsts::kActes));
  ListActes->setMaximumWidth(220);
  milieu->addWidget(ListActes);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  milieu->addWidget(SSTab1, 1);

  const auto grille = [this](const char* nom, GrilleSTS* modele) {
    auto* v = new QTableView(this);
    v->setObjectName(QString::fromLatin1(nom));
    v->setModel(modele);
    v->horizontalHeader()->setStretchLastSection(true);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    return v;
  };
  // Each model keeps a reference to its list, not a copy, and is owned by the window.
  grillePatient = new GrilleSTS(c, c.DonneesPatient, this);
  grilleFacture = new GrilleSTS(c, c.DonneesFacture, this);
  grilleFormule = new GrilleSTS(c, c.DonneesFormule, this);
  const QStringList onglets = m.c(QStringLiteral("SSTab1")).elements;
  // Builds one tab and returns its layout so the caller can add more below. addTab appends, and
  // `i` only picks the caption, so pages must be made in the order 0 to 3 for the tab numbers used
  // by synchroniser to match. A caption missing from the model gives an empty title.
  const auto page = [&](int i, QWidget* contenu, const char* legende) {
    auto* p = new QWidget(SSTab1);
    auto* l = new QVBoxLayout(p);
    if (contenu) l->addWidget(contenu, 1);
    if (legende) {
      auto* e = new QLabel(m.c(QString::fromLatin1(legende)).texte, p);
      e->setObjectName(QString::fromLatin1(legende));
      e->setWordWrap(true);
      l->addWidget(e);
    }
    SSTab1->addTab(p, onglets.value(i));
    return l;
  };
  patDBgrid = grille(frmsts::kGrillePatient, grillePatient);
  page(0, patDBgrid, frmsts::kLegendePatient);
  facDBGrid = grille(frmsts::kGrilleFacture, grilleFacture);
  page(1, facDBGrid, frmsts::kLegendeFacture);
  {
    auto* formules = new QWidget(this);
    auto* l = new QVBoxLayout(formules);
    auto* ligne = new QHBoxLayout;
    Label1 = new QLabel(m.c(N(frmsts::kLegendeFormule)).texte, formules);
    ComboFormule = new QComboBox(formules);
    ComboFormule->setObjectName(N(frmsts::kFormule));
    ligne->addWidget(Label1);
    ligne->addWidget(ComboFormule, 1);
    l->addLayout(ligne);
    auto* calcul = new QHBoxLayout;
    Label7 = new QLabel(m.c(N(frmsts::kLegendeCalculTheorique)).texte, formules);
    calculthe = new QLabel(formules);
    calculthe->setObjectName(N(frmsts::kCalculTheorique));
    calculthe->setWordWrap(true);
    calcul->addWidget(Label7);
    calcul->addWidget(calculthe, 1);
    l->addLayout(calcul);
    formDBgrid = grille(frmsts::kGrilleFormule, grilleFormule);
    l->addWidget(formDBgrid, 1);
    l->setContentsMargins(0, 0, 0, 0);
    page(2, formules, frmsts::kLegendeColonneModifiable);
  }
  GridError = new QTableWidget(this);
  GridError->setObjectName(N(frmsts::kGrilleErreurs));
  GridError->setColumnCount(3);
  GridError->setHorizontalHeaderLabels({N("Code"), N("Prestation"), N("Libellé de l'erreur")});
  GridError->setColumnWidth(0, 735 / TwipsParPixel);
  GridError->setColumnWidth(1, 1890 / TwipsParPixel);
  GridError->setColumnWidth(2, 5745 / TwipsParPixel);
  GridError->setWordWrap(true);
  GridError->verticalHeader()->hide();
  GridError->setEditTriggers(QAbstractItemView::NoEditTriggers);
  {
    auto* l = page(3, GridError, nullptr);
    auto* legendes = new QHBoxLayout;
    for (const char* nom : {frmsts::kLegendeCommentaire, frmsts::kLegendeAvertissement, frmsts::kLegendeErreurBloquante}) {
      auto* e = new QLabel(m.c(QString::fromLatin1(nom)).texte, this);
      e->setObjectName(QString::fromLatin1(nom));
      // A label does not fill its own background by default; without this the legend's colour
      // would not show.
      e->setAutoFillBackground(true);
      QPalette p = e->palette();
      p.setColor(QPalette::Window, Couleur(m.c(QString::fromLatin1(nom)).fond));
      e->setPalette(p);
      legendes->addWidget(e);
    }
    l->addLayout(legendes);
  }

  auto* boutons = new QHBoxLayout;
  racine->addLayout(boutons);
  // The control's name serves as model key, object name and click target alike; it is captured by
  // value because the handler runs long after this call.
  const auto bouton = [&](const char* nom) {
    const QString n = QString::fromLatin1(nom);
    auto* b = new QPushButton(m.c(n).texte, this);
    b->setObjectName(n);
    b->setToolTip(m.c(n).bulle);
    boutons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, n] { agir([this, n] { c_.modele().cliquer(n); }); });
    return b;
  };
  Command1 = bouton(frmsts::kFermer);
  Command2 = bouton(frmsts::kRecalculer);
  Command4 = bouton(frmsts::kEffacerToutRecalculer);
  Command6 = bouton(frmsts::kEffacerPrestationRecalculer);
  Command5 = bouton(frmsts::kGroupesEntree);
  Command3 = bouton(frmsts::kGroupesSortie);

  // Both timers fire once per start and are started from synchroniser, when the model marks them
  // active.
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setInterval(500);
  TimerDBgrid = new QTimer(this);
  TimerDBgrid->setSingleShot(true);
  TimerDBgrid->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { agir([this] { c_.Timer1_Timer(); }); });
  connect(TimerDBgrid, &QTimer::timeout, this, [this] { agir([this] { c_.TimerDBgrid_Timer(); }); });

  // This signal also fires when the code moves the row, and gives -1 when the list is emptied;
  // neither must reach the model as a choice.
  connect(ListActes, &QListWidget::currentRowChanged, this, [this](int i) {
    if (!synchro_ && i >= 0) agir([this, i] { c_.modele().definirIndex(N(frmsts::kActes), i); });
  });
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
    if (!synchro_ && i >= 0) agir([this, i] { c_.modele().definirIndex(QStringLiteral("SSTab1"), i); });
  });
  connect(ComboFormule, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    if (!synchro_) agir([this, i] { c_.modele().definirIndex(N(frmsts::kFormule), i); });
  });

  c.fermer = [this] { accept(); };
  c.rafraichirGrilles = [this] { rafraichirGrilles(); };
  // The name of the changed control is ignored, everything being copied each time. Changes
  // announced during a copy are dropped, or the copy would call itself again.
  m.change = [this](const QString&) {
    if (!synchro_) synchroniser();
  };

  // The place: beyond the screen it comes back to 0.
  const QRect ecran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
  // The screen is passed in twips: 1920 pixels wide becomes 28800.
  const ControleurFrmSTS::Place p = c.LirePlace(ecran.width() * TwipsParPixel, ecran.height() * TwipsParPixel);
  setGeometry(p.gauche / TwipsParPixel, p.haut / TwipsParPixel, p.largeur / TwipsParPixel, p.hauteur / TwipsParPixel);

  agir([this] { c_.Load(); });
  // Done once more after Load, so the widgets match the model even if Load announced no change.
  synchroniser();
  rafraichirGrilles();
}

// Common path of the loading, button clicks, selections and timer ticks; edits in the grids go
// through GrilleSTS::setData instead.
void FrmSTS::agir(const std::function<void()>& f) { SignalerErreurs(ctx_, QStringLiteral("frmSTS"), f); }

void FrmSTS::synchroniser() {
  synchro_ = true;
  const ModeleFrmSTS& m = c_.modele();
  const EtatControle& liste = m.c(N(frmsts::kActes));
  // Refilled only when the count or the last text differs; otherwise just the changed texts are
  // replaced and the items stay. Going from A, B, C to A, X, C rewrites item 1 alone, while a
  // fourth act rebuilds the list. Equal counts above zero guarantee that last() exists.
  if (ListActes->count() != liste.elements.size() ||
      (ListActes->count() > 0 && ListActes->item(ListActes->count() - 1)->text() != liste.elements.last())) {
    ListActes->clear();
    ListActes->addItems(liste.elements);
  } else {
    for (int i = 0; i < liste.elements.size(); ++i)
      if (ListActes->item(i)->text() != liste.elements[i]) ListActes->item(i)->setText(liste.elements[i]);
  }
  // Set after the refill, which loses the current row; -1 leaves none selected.
  ListActes->setCurrentRow(liste.index);
  ListActes->setVisible(liste.visible);
  // Visibility comes before the current tab, since hiding the current one makes Qt move to
  // another.
  for (int i = 0; i < 4; ++i) SSTab1->setTabVisible(i, c_.ongletVisible(i));
  if (m.c(QStringLiteral("SSTab1")).index >= 0) SSTab1->setCurrentIndex(m.c(QStringLiteral("SSTab1")).index);
  const EtatControle& combo = m.c(N(frmsts::kFormule));
  QStringList actuels;
  for (int i = 0; i < ComboFormule->count(); ++i) actuels << ComboFormule->itemText(i);
  if (actuels != combo.elements) {
    ComboFormule->clear();
    ComboFormule->addItems(combo.elements);
  }
  // Clearing the list resets its selection, so the index is applied after any refill.
  ComboFormule->setCurrentIndex(combo.index);
  ComboFormule->setVisible(combo.visible);
  Label1->setVisible(m.c(N(frmsts::kLegendeFormule)).visible);
  Label7->setVisible(m.c(N(frmsts::kLegendeCalculTheorique)).visible);
  calculthe->setVisible(m.c(N(frmsts::kCalculTheorique)).visible);
  calculthe->setText(m.c(N(frmsts::kCalculTheorique)).texte);
  patDBgrid->setVisible(m.c(N(frmsts::kGrillePatient)).visible);
  facDBGrid->setVisible(m.c(N(frmsts::kGrilleFacture)).visible);
  formDBgrid->setVisible(m.c(N(frmsts::kGrilleFormule)).visible);
  for (auto [b, nom] : {std::pair{Command1, frmsts::kFermer}, {Command2, frmsts::kRecalculer}, {Command3, frmsts::kGroupesSortie},
                        {Command4, frmsts::kEffacerToutRecalculer}, {Command5, frmsts::kGroupesEntree}, {Command6, frmsts::kEffacerPrestationRecalculer}})
    b->setVisible(m.c(QString::fromLatin1(nom)).visible);
  // A running timer is left alone: restarting it at each change would keep pushing its deadline
  // back.
  if (m.c(N(frmsts::kMinuterieChargement)).actif && !Timer1->isActive()) Timer1->start();
  if (m.c(N(frmsts::kMinuterieGrilles)).actif && !TimerDBgrid->isActive()) TimerDBgrid->start();
  synchro_ = false;
}

void FrmSTS::rafraichirGrilles() {
  grillePatient->relire();
  grilleFacture->relire();
  grilleFormule->relire();
  // At least one row is kept, so an empty message list shows a blank line.
  GridError->setRowCount(std::max(1, static_cast<int>(c_.messages.size())));
  GridError->clearContents();
  for (int i = 0; i < c_.messages.size(); ++i) {
    const LigneMessageSTS& l = c_.messages[i];
    const QString textes[] = {l.code, l.prestation, l.libelle};
    for (int k = 0; k < 3; ++k) {
      auto* item = new QTableWidgetItem(textes[k]);
      item->setBackground(Couleur(l.fond));
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // The table takes ownership of the item; clearContents deleted those of the previous fill.
      GridError->setItem(i, k, item);
    }
    GridError->setRowHeight(i, 720 / TwipsParPixel);
  }
}

void FrmSTS::done(int r) {
  // A maximized or minimized window writes nothing, which leaves the last normal place stored. The
  // client geometry is saved, matching the setGeometry call that restores it: 800 pixels are
  // written as 12000 twips.
  if (!isMaximized() && !isMinimized()) {
    const QRect g = geometry();
    ControleurFrmSTS::Place p;
    p.largeur = g.width() * TwipsParPixel;
    p.hauteur = g.height() * TwipsParPixel;
    p.haut = g.y() * TwipsParPixel;
    p.gauche = g.x() * TwipsParPixel;
    c_.EcrirePlace(p);
  }
  // These callbacks capture this window; left in place, they would point to a destroyed object
  // once it is gone.
  c_.fermer = nullptr;
  c_.rafraichirGrilles = nullptr;
  c_.modele().change = nullptr;
  QDialog::done(r);
}

void AfficherFrmSTS(ContexteApplication& ctx, ServicesAppelSTS& services) {
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  // Declared outside the inner block so that the window, which holds references to it, is
  // destroyed first.
  ControleurFrmSTS c(ctx, services);
  {
    FrmSTS f(ctx, c, QApplication::activeWindow());
    f.exec();
  }
  QApplication::restoreOverrideCursor();
}

}  // namespace velorand::invoice
