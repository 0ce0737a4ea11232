/*
 * Edits one reference table in a grid window, with one window per mode. The constructor builds the
 * model for the mode, arranges the columns and restores the window's place from the ini section
 * "partab", which all modes share. Edits wait in the model until submitAll() writes them:
 * quitterLigne() calls it when the current row changes, and ajouterLigne(), supprimerLignes(),
 * valider() and closeEvent() call it before going on. When the write is refused they stop, so the
 * row stays on screen to be corrected.
 */
#include "settings/fenetres/frmpartab.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "printing/fenetres/impression_qt.h"
#include "settings/fenetres/twips_parametres.h"
#include "settings/refupdate/controleur_majref.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace velorand::settings {

namespace {

constexpr int kLargeurMin = 9450, kHauteurMin = 6090;

// One entry per mode. The QPointer turns null by itself when its window is destroyed, so a closed
// editor leaves an empty entry and not a dangling pointer.
QMap<int, QPointer<FenetrePartab>>& ouvertes() {
  static QMap<int, QPointer<FenetrePartab>> k;
  return k;
}

int px(int twips) { return twips / kTwipsParPixel; }

}  // namespace

FenetrePartab::FenetrePartab(ContexteApplication& ctx, int mode, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx) {
  if (!ctx.bases) throw Erreur(91, QStringLiteral("La base de facturation n'est pas ouverte."));
  // Mode 4: the conventions of the current situation's speciality.
  int specialite = -1;
  if (mode == 4) {
    const int s = refupdate::SpecialiteImport(ctx);
    if (ctx.cartes.cps.situec >= 1) specialite = s;
  }
  modele_ = std::make_unique<tables::ModeleTablePartab>(*ctx.bases, ctx.dialogues, mode, specialite);
  setObjectName(QStringLiteral("frmpartab"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8(modele_->mode().legende));
  grille_ = new QTableView(this);
  grille_->setObjectName(QStringLiteral("DBGrid1"));
  grille_->setModel(modele_.get());
  for (int c = 0; c < modele_->columnCount(); ++c) grille_->setColumnHidden(c, !modele_->colonneVisible(c));
  if (mode == 8) {
    // Each row is one emitter's counter: the emitter first.
    QHeaderView* h = grille_->horizontalHeader();
    const int e = modele_->record().indexOf(QStringLiteral("emetteur"));
    if (e >= 0) h->moveSection(h->visualIndex(e), 0);
  }
  if (mode == 3) {
    // Titles and widths (in twips) go by position among the visible columns, whatever the fields
    // are called: if column 0 is hidden, column 1 gets "NOM" and 1200.
    const std::pair<const char*, int> kColonnes[] = {{"NOM", 1200},    {"NOM BANQUE", 2000}, {"C.Banque", 900},
                                                     {"Guichet", 900}, {"Compte", 2000},     {"clé", 300},
                                                     {"domiciliation", 1200}, {"Compte compta", 1200}};
    int i = 0;
    for (int c = 0; c < modele_->columnCount() && i < 8; ++c) {
      if (grille_->isColumnHidden(c)) continue;
      modele_->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kColonnes[i].first));
      grille_->setColumnWidth(c, px(kColonnes[i].second));
      ++i;
    }
  }
  // The grid adds and deletes rows as well as it edits them; a row is written
  // when the current row leaves it.
  grille_->installEventFilter(this);
  connect(grille_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex&, const QModelIndex& avant) {
            SignalerErreurs(ctx_, {}, [&] { quitterLigne(avant.row()); });
          });
  imprimer_ = new QPushButton(QStringLiteral("Imprimer la liste"), this);
  imprimer_->setObjectName(QStringLiteral("Command2"));
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  connect(imprimer_, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { imprimer(); }); });
  connect(ok_, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { valider(); }); });

  setMinimumSize(px(kLargeurMin), px(kHauteurMin));
  const QString ini = ctx.fichierinilocal;
  resize(px(static_cast<int>(LireEntier(ini, "partab", "width", 9500))),
         px(static_cast<int>(LireEntier(ini, "partab", "height", 6035))));
  move(px(static_cast<int>(LireEntier(ini, "partab", "left", 0))), px(static_cast<int>(LireEntier(ini, "partab", "top", 0))));
}

FenetrePartab::~FenetrePartab() = default;

void FenetrePartab::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The growth beyond the minimum size. The grid takes up both, the print button moves down and OK
  // moves down and right. At the minimum height the grid ends at 30 + 5070 = 5100 twips and the
  // buttons start at 5190, a gap of 90 that dh leaves unchanged.
  const int dw = width() - px(kLargeurMin), dh = height() - px(kHauteurMin);
  grille_->setGeometry(px(30), px(30), width() - px(200), px(5070) + dh);
  const int haut = px(5190) + dh;
  imprimer_->setGeometry(px(5580), haut, px(1425), px(345));
  ok_->setGeometry(px(8190) + dw, haut, px(1095), px(345));
}

void FenetrePartab::closeEvent(QCloseEvent* e) {
  // A row being edited is written on the way out; a refusal keeps the window.
  if (modele_->isDirty() && !modele_->submitAll()) {
    e->ignore();
    return;
  }
  // A minimised or maximised window leaves the last normal place in the ini file. Pixels are
  // turned back into twips, the unit the constructor reads.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    const QString ini = ctx_.fichierinilocal;
    EcrireTexte(ini, "partab", "width", QString::number(width() * kTwipsParPixel));
    EcrireTexte(ini, "partab", "height", QString::number(height() * kTwipsParPixel));
    EcrireTexte(ini, "partab", "top", QString::number(y() * kTwipsParPixel));
    EcrireTexte(ini, "partab", "left", QString::number(x() * kTwipsParPixel));
  }
  e->accept();
}

bool FenetrePartab::eventFilter(QObject* objet, QEvent* e) {
  if (objet != grille_ || e->type() != QEvent::KeyPress) return QWidget::eventFilter(objet, e);
  const auto* k = static_cast<QKeyEvent*>(e);
  // The keypad flag is ignored so that the keypad's arrow and Delete work too; with Ctrl, Shift or
  // Alt held the key is left to the grid.
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return QWidget::eventFilter(objet, e);
  bool pris = false;
  SignalerErreurs(ctx_, {}, [&] {
    // Down on the last row: a new row under it.
    if (k->key() == Qt::Key_Down) pris = ajouterLigne();
    // Delete on the rows chosen by their record selector: deleted at once.
    else if (k->key() == Qt::Key_Delete) pris = supprimerLignes();
  });
  return pris || QWidget::eventFilter(objet, e);
}

bool FenetrePartab::nouvelleLigne(int ligne) const {
  return modele_->headerData(ligne, Qt::Vertical).toString() == QLatin1String("*");
}

// Adds a row when the current one is the last, or when the table is empty. Rows not loaded yet are
// fetched first: rowCount() counts the loaded ones, and a row in mid-table could pass for the
// last.
bool FenetrePartab::ajouterLigne() {
  while (modele_->canFetchMore()) modele_->fetchMore();
  const QModelIndex actuel = grille_->currentIndex();
  const int n = modele_->rowCount();
  // With 5 rows, Down on row 4 goes on to insert row 5, unless row 4 is itself new, so no second
  // blank row is stacked under it. False leaves the key to the grid.
  if (n > 0 && (actuel.row() != n - 1 || nouvelleLigne(n - 1))) return false;
  if (modele_->isDirty() && !modele_->submitAll()) return true;
  if (!modele_->insertRow(n)) return true;
  grille_->setCurrentIndex(modele_->index(n, std::max(actuel.column(), 0)));
  return true;
}

bool FenetrePartab::supprimerLignes() {
  QList<int> lignes;
  for (const QModelIndex& i : grille_->selectionModel()->selectedRows()) lignes << i.row();
  if (lignes.isEmpty()) return false;
  // Highest row first, so a removal does not shift the rows still to go: with 2 and 5 chosen, 5
  // goes first and 2 keeps its number.
  std::sort(lignes.rbegin(), lignes.rend());
  // A row still being typed is written first, or dropped when it is one of those deleted.
  for (int l : lignes)
    if (nouvelleLigne(l)) modele_->revertRow(l);
  if (modele_->isDirty() && !modele_->submitAll()) return true;
  // Rows dropped above may have left l past the end, hence the test on rowCount(). The first
  // refused deletion ends the loop, and select() then reads the table again.
  for (int l : lignes)
    if (l < modele_->rowCount() && !nouvelleLigne(l) && !modele_->removeRow(l)) break;
  modele_->select();
  return true;
}

void FenetrePartab::quitterLigne(int ligne) {
  // The row is -1 when no row was current before the move, and past the end when the model has
  // shrunk since.
  if (ligne < 0 || ligne >= modele_->rowCount()) return;
  bool modifiee = false;
  for (int c = 0; c < modele_->columnCount(); ++c) modifiee = modifiee || modele_->isDirty(modele_->index(ligne, c));
  if (!modifiee) return;
  if (nouvelleLigne(ligne)) {
    // A new row left with nothing typed in it is no row.
    const QSqlRecord r = modele_->record(ligne);
    bool vide = true;
    for (int i = 0; i < r.count(); ++i) vide = vide && !r.isGenerated(i);
    if (vide) {
      // Dropped on the next turn of the event loop, as removing a row inside currentRowChanged
      // would change the model during the selection's move. The row is tested again then, since it
      // may be gone or saved by that time.
      QTimer::singleShot(0, this, [this, ligne] {
        if (ligne < modele_->rowCount() && nouvelleLigne(ligne)) modele_->revertRow(ligne);
      });
      return;
    }
  }
  // Refused, the row is kept for correction: the current row goes back to it.
  if (!modele_->submitAll())
    QTimer::singleShot(0, this, [this, ligne] {
      if (ligne < modele_->rowCount())
        grille_->setCurrentIndex(modele_->index(ligne, std::max(grille_->currentIndex().column(), 0)));
    });
}

void FenetrePartab::valider() {
  if (modele_->isDirty() && !modele_->submitAll()) return;
  // OK alone sets the forcing code, changed or not; the close box never does.
  if (modele_->mode().forcage) {
    QString nom = QString::fromLatin1(modele_->mode().forcage);
    QVariant valeur = QStringLiteral("1");
    if (!data::EcrireParametre(*ctx_.bases, nom, valeur))
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Le paramètre %1 n'a pas pu être enregistré.").arg(nom));
  }
  close();
}

void FenetrePartab::imprimer(const QString& pdf) {
  printing::GrilleImpression g;
  g.liee = true;
  for (int c = 0; c < modele_->columnCount(); ++c) {
    // Hidden columns are skipped here and in the rows below alike, so titles, widths and cells
    // stay in step.
    if (grille_->isColumnHidden(c)) continue;
    g.entetes << modele_->headerData(c, Qt::Horizontal).toString();
    g.largeurs << grille_->columnWidth(c) * kTwipsParPixel;
  }
  while (modele_->canFetchMore()) modele_->fetchMore();
  for (int r = 0; r < modele_->rowCount(); ++r) {
    QStringList l;
    for (int c = 0; c < modele_->columnCount(); ++c)
      if (!grille_->isColumnHidden(c)) l << modele_->data(modele_->index(r, c)).toString();
    g.lignes << l;
  }
  g.adroite = std::vector<bool>(static_cast<size_t>(g.entetes.size()), false);
  printing::OptionsSortie o;
  o.parent = this;
  o.pdf = pdf;
  printing::ImprimerGrille(ctx_, g, windowTitle(), QDateTime::currentDateTime(), ctx_.fichierinilocal,
                           printing::ModeImpression::Imprimante, o);
}

FenetrePartab* AfficherPartab(ContexteApplication& ctx, int mode, QWidget* proprietaire) {
  QPointer<FenetrePartab>& f = ouvertes()[mode];
  // Null for a mode not opened yet and for one whose window was closed. If the constructor throws,
  // the entry stays null and the next call tries again.
  if (!f) {
    f = new FenetrePartab(ctx, mode, proprietaire);
    f->show();
  }
  f->raise();
  f->activateWindow();
  return f;
}

}  // namespace velorand::settings
