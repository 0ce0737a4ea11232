/*
 * Shows one CCAM act as grid rows for a fund, a reference date, an activity and a phase, and
 * supplies the grid, criteria and placement helpers that the other-data window shares. The
 * constructor fills its boxes from `ctx.actes.fenetresCCAM` and starts a one-shot timer, whose
 * tick runs `afficher`. That method checks the criteria, looks the act up, loads the two lists if
 * they are not loaded yet, then appends the rows. Changing a criterion does not touch the rows:
 * `perime` marks them stale until the next refresh. `groupes_` holds the codes of the latest
 * lookup, and the change and cancel actions reuse it.
 */
#include "acts/fenetres/ccam_detail_qt.h"

#include "acts/base_ccam.h"
#include "acts/fenetres/ccam_twips_qt.h"
#include "caresheet/fenetres/petits_choix_qt.h"
#include "common/contexte.h"
#include "common/conventions_fenetres_qt.h"
#include "common/dialogues.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::acts {

namespace {

// `Defaut` ends in an invalid QColor, which is no colour to paint with; `AjouterLigneCCAM`
// therefore tests for it before setting a background.
QColor Couleur(CouleurDetailCCAM c) {
  switch (c) {
    case CouleurDetailCCAM::Modifiable: return {192, 255, 192};
    case CouleurDetailCCAM::Modifiee: return {0, 255, 0};
    case CouleurDetailCCAM::Absente: return {255, 192, 192};
    case CouleurDetailCCAM::Defaut: break;
  }
  return {};
}


}  // namespace

QLabel* LegendeCCAM(const QString& texte, const QColor& c, QWidget* parent) {
  auto* l = new QLabel(texte, parent);
  // A plain label does not fill its background, so without this the Window colour set below would
  // not be seen.
  l->setAutoFillBackground(true);
  l->setAlignment(Qt::AlignCenter);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, c);
  l->setPalette(p);
  return l;
}

void AjouterLigneCCAM(QTableWidget* grille, const LigneDetailCCAM& l) {
  // The count taken before the insertion is the index of the new last row.
  const int ligne = grille->rowCount();
  grille->insertRow(ligne);
  // The order here is a contract with the column positions used elsewhere: 0 code, 1 description,
  // 2 value, 3 Oui/Non, 4 date of effect. `BoutonsEditionCCAM` compares column 3 with "Oui", so
  // that text cannot change on one side alone.
  const QStringList textes{l.code, l.libelle, l.valeur, l.modifiable ? QStringLiteral("Oui") : QStringLiteral("Non"),
                           l.dateEffet};
  for (int col = 0; col < 5; ++col) {
    auto* cellule = new QTableWidgetItem(textes[col]);
    cellule->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The code column keeps the plain background whatever the state of the datum.
    if (col > 0 && l.couleur != CouleurDetailCCAM::Defaut) cellule->setBackground(Couleur(l.couleur));
    // The grid takes ownership of the cell, which is why nothing here deletes it.
    grille->setItem(ligne, col, cellule);
  }
  // One text line counts for 240 twips: a line with `lignes` at 3 asks for 720 twips, then
  // converted to pixels.
  grille->setRowHeight(ligne, l.lignes * 240 / kTwips);
}

void PreparerGrilleCCAM(QTableWidget* grille, const QList<int>& largeurs) {
  grille->setColumnCount(5);
  grille->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Valeur"),
                                     QStringLiteral("Mod?"), QStringLiteral("Date d'effet")});
  grille->verticalHeader()->hide();
  // Stops at the shorter of the two counts, so a list with fewer than five widths leaves the
  // remaining columns at their default width.
  for (int col = 0; col < 5 && col < largeurs.size(); ++col) grille->setColumnWidth(col, largeurs[col] / kTwips);
  // Hidden from the user but still filled, since `BoutonsEditionCCAM` reads from it whether the
  // row may be changed.
  grille->setColumnHidden(3, true);
  // Keeps a double click from opening a cell editor; values change through the dialogs instead.
  grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grille->setSelectionBehavior(QAbstractItemView::SelectRows);
  grille->setSelectionMode(QAbstractItemView::SingleSelection);
  grille->setWordWrap(true);
}

void BoutonsEditionCCAM(ContexteApplication& ctx, QTableWidget* grille, int ligne, bool perime, QPushButton* modifier,
                        QPushButton* annuler) {
  // The grid returns null for a row it does not have, for instance -1, and such a row is handled
  // like one that cannot be changed.
  const QTableWidgetItem* mod = grille->item(ligne, 3);
  if (!mod || mod->text() != QLatin1String("Oui")) {
    modifier->setEnabled(false);
    annuler->setEnabled(false);
    return;
  }
  // The stale message is tied to the permission to change data: without it both windows hide these
  // buttons, and a plain click on a row must not raise a box about editing.
  if (perime && ctx.actes.fenetresCCAM.modificationCCAMautorisee) {
    ctx.dialogues.message(TitreGestionCCAM(),
                          QStringLiteral("Les valeurs affichées ne correspondent pas aux spécifications d'affichage "
                                         "actuelles.\r\nVous devez appuyer sur le bouton 'Actualiser l'affichage' si "
                                         "vous désirez modifier cette donnée..."),
                          Dialogues::Icone::Information);
    modifier->setEnabled(false);
    annuler->setEnabled(false);
    return;
  }
  modifier->setEnabled(true);
  // Relies on rows built by `AjouterLigneCCAM`, which fills column 4 even when the date is empty.
  // An empty date means there is no change to cancel.
  annuler->setEnabled(!grille->item(ligne, 4)->text().isEmpty());
}

void SuivreCriteresCCAM(QLineEdit* caisse, QLineEdit* reference, QObject* contexte, std::function<void()> perime) {
  // `textEdited` fires for typing and not for `setText`, so filling the boxes from the program
  // leaves the display's state alone. `contexte` bounds the connection: when it is destroyed, the
  // callback goes with it.
  QObject::connect(caisse, &QLineEdit::textEdited, contexte, [perime] { perime(); });
  QObject::connect(reference, &QLineEdit::textEdited, contexte, [reference, perime] {
    const QString t = FormateDateSaisie(reference->text());
    // Written back only when the shaping altered the text, because `setText` moves the cursor to
    // the end and would disturb a correction in the middle.
    if (t != reference->text()) reference->setText(t);
    perime();
  });
}

bool CriteresAffichageCCAM(ContexteApplication& ctx, QLineEdit* caisse, QLineEdit* reference) {
  const ContexteFenetresCCAM& c = ctx.actes.fenetresCCAM;
  // The fund is tested before the date and the first failure returns, so two bad entries give one
  // message per attempt.
  if (caisse->text().trimmed().isEmpty() || !CaisseValide(caisse->text())) {
    ctx.dialogues.message(TitreGestionCCAM(),
                          QStringLiteral("Le numéro de caisse spécifié est invalide : affichage du détail impossible"),
                          Dialogues::Icone::Exclamation);
    // The box goes back to the context's fund, not to the last one displayed. This does not count
    // as typing, so a stale display stays stale and the user has to refresh again.
    caisse->setText(c.caisseCCAM);
    return false;
  }
  if (!DateReferenceValide(reference->text())) {
    ctx.dialogues.message(TitreGestionCCAM(),
                          QStringLiteral("La date de référence spécifiée est invalide : affichage du détail impossible"),
                          Dialogues::Icone::Exclamation);
    reference->setText(c.dateCCAM.toString(QStringLiteral("dd/MM/yyyy")));
    return false;
  }
  return true;
}

void EnregistrerPlaceCCAM(ContexteApplication& ctx, const QWidget* fenetre, const char* section) {
  // In these states the geometry is not the one the user chose, and saving it would spoil the next
  // opening; the values already stored remain.
  if (fenetre->isMinimized() || fenetre->isMaximized()) return;
  const QString ini = ctx.espace.profil(ctx.actes.fenetresCCAM.fichieriniCCAM);
  // `width` and `height` leave out the window frame while `x` and `y` include it, matching the
  // sizing and `move` calls that read these entries back.
  EcrireTexte(ini, section, "width", QString::number(fenetre->width() * kTwips));
  EcrireTexte(ini, section, "height", QString::number(fenetre->height() * kTwips));
  EcrireTexte(ini, section, "top", QString::number(fenetre->y() * kTwips));
  EcrireTexte(ini, section, "left", QString::number(fenetre->x() * kTwips));
}

FenetreDetailCCAM::FenetreDetailCCAM(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  const ContexteFenetresCCAM& c = ctx_.actes.fenetresCCAM;
  setObjectName(QStringLiteral("CCAMdetail"));
  setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  QPalette fond = palette();
  fond.setColor(QPalette::Window, QColor(255, 192, 128));
  setPalette(fond);
  setAutoFillBackground(true);

  auto* cadre = new QGroupBox(QStringLiteral("Spécifications d'affichage du code CCAM"), this);
  activite_ = new QComboBox(cadre);
  activite_->setObjectName(QStringLiteral("activite"));
  phase_ = new QComboBox(cadre);
  phase_->setObjectName(QStringLiteral("phase"));
  caisse_ = new QLineEdit(cadre);
  caisse_->setObjectName(QStringLiteral("caisse"));
  caisse_->setMaxLength(3);
  ref_ = new QLineEdit(cadre);
  ref_->setObjectName(QStringLiteral("ref"));
  ref_->setMaxLength(10);
  ref_->setToolTip(QStringLiteral("Date de référence pour l'affichage du détail (au format JJ/MM/AAAA)"));
  actualiser_ = new QPushButton(QStringLiteral("Actualiser l'affichage"), cadre);
  actualiser_->setObjectName(QStringLiteral("actualiser"));
  // The enabled state of this button is also the stale flag: `perime` turns it on, `afficher`
  // turns it off, and `cliquer` passes it on as such. Enabling it for another reason would block
  // editing.
  actualiser_->setEnabled(false);
  auto* g = new QGridLayout(cadre);
  g->addWidget(new QLabel(QStringLiteral("Code activité : "), cadre), 0, 0);
  g->addWidget(activite_, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Code phase : "), cadre), 0, 2);
  g->addWidget(phase_, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("Caisse de l'exécutant  : "), cadre), 1, 0);
  g->addWidget(caisse_, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Date de référence : "), cadre), 1, 2);
  g->addWidget(ref_, 1, 3);
  g->addWidget(actualiser_, 0, 4, 2, 1);
  g->addWidget(LegendeCCAM(QStringLiteral("Donnée modifiable"), {192, 255, 192}, cadre), 2, 0, 1, 2);
  g->addWidget(LegendeCCAM(QStringLiteral("Donnée modifiée"), {0, 255, 0}, cadre), 2, 2, 1, 2);
  g->addWidget(LegendeCCAM(QStringLiteral("Donnée non disponible"), {255, 192, 192}, cadre), 2, 4);

  grid_ = new QTableWidget(0, 5, this);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setToolTip(QStringLiteral("Double-cliquez sur une ligne pour visualiser le détail"));
  PreparerGrilleCCAM(grid_, {900, 2950, 3845, 0, 1035});
  // Brings the grid's key presses to `eventFilter`, where Enter opens the field.
  grid_->installEventFilter(this);

  auto* version = new QPushButton(QStringLiteral("&Version CCAM"), this);
  version->setObjectName(QStringLiteral("Command4"));
  btnmod_ = new QPushButton(QStringLiteral("&Modifier cette donnée"), this);
  btnmod_->setObjectName(QStringLiteral("btnmod"));
  btnann_ = new QPushButton(QStringLiteral("&Annuler la modification apportée à cette donnée"), this);
  btnann_->setObjectName(QStringLiteral("btnann"));
  auto* fermer = new QPushButton(QStringLiteral("&Fermer"), this);
  fermer->setObjectName(QStringLiteral("Command2"));
  btnmod_->setEnabled(false);
  btnann_->setEnabled(false);
  auto* boutons = new QHBoxLayout;
  for (QPushButton* b : {version, btnmod_, btnann_, fermer}) boutons->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addWidget(cadre);
  l->addWidget(grid_, 1);
  l->addLayout(boutons);

  timer1_ = new QTimer(this);
  timer1_->setInterval(100);
  // One tick per start, and starting again while it is pending restarts the 100 ms, so quick
  // repeated clicks end in one refresh. The first display thus runs from the event loop, after the
  // creator has had the chance to set `modifier`.
  timer1_->setSingleShot(true);
  connect(timer1_, &QTimer::timeout, this, [this] { SignalerErreurs(ctx_, {}, [&] { afficher(); }); });
  // `activated` reports a choice by the user and not `setCurrentIndex`, so refilling the lists in
  // `chargerListes` does not make the display stale.
  connect(activite_, &QComboBox::activated, this, [this] { perime(); });
  connect(phase_, &QComboBox::activated, this, [this] { perime(); });
  SuivreCriteresCCAM(caisse_, ref_, this, [this] { perime(); });
  connect(actualiser_, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, {}, [&] {
      // The user's activity and phase are kept when the act still offers them.
      if (const auto d = DateReferenceValide(ref_->text()))
        chargerListes(activite_->currentText().left(1), phase_->currentText(), *d);
      // Started even when the date is invalid: the lists are then left alone, and the tick's
      // `afficher` shows the message and restores the context's date.
      timer1_->start();
    });
  });
  connect(grid_, &QTableWidget::cellClicked, this, [this](int ligne) { cliquer(ligne); });
  // The edit buttons follow the row the keyboard makes current too.
  SuivreLigneAuClavier(grid_, [this](int ligne) { cliquer(ligne); });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { ouvrirChamp(); });
  connect(version, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { CCAM_AfficherVersion(ctx_); }); });
  connect(btnmod_, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, {}, [&] {
      const int ligne = grid_->currentRow();
      // An empty `modifier` cannot be called; with none given, the click does nothing.
      if (ligne < 0 || !modifier) return;
      const auto d = DateReferenceValide(ref_->text());
      // `groupes_` comes from the last display and the date from the box. They agree because
      // typing another date disables this button until a refresh.
      modifier(grid_->item(ligne, 0)->text(), grid_->item(ligne, 2)->text(), groupes_, d.value_or(QDate()));
      // Reads the rows again after the dialog; this also clears the current row and disables both
      // edit buttons.
      afficher();
    });
  });
  connect(btnann_, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { annuler(); }); });
  connect(fermer, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  const QString ini = ctx_.espace.profil(c.fichieriniCCAM);
  // Only the height follows the user: the width stays 9300 twips.
  setFixedWidth(9300 / kTwips);
  setMinimumHeight(6500 / kTwips);
  // The floor is applied in twips before converting: a stored 4000 becomes 6500, a stored 8000 is
  // kept.
  resize(width(), std::max<int>(int(LireEntier(ini, "CCAMdetail", "height", 6500)), 6500) / kTwips);
  move(int(LireEntier(ini, "CCAMdetail", "left", 50)) / kTwips, int(LireEntier(ini, "CCAMdetail", "top", 1000)) / kTwips);
  acte_ = c.acteCCAMdetail.toUpper();
  // The upper-case code is written back so that code reading the shared context sees the same act
  // as this window.
  ctx_.actes.fenetresCCAM.acteCCAMdetail = acte_;
  setWindowTitle(QStringLiteral("Détail de l'acte '") + acte_ + u'\'');
  btnmod_->setVisible(c.modificationCCAMautorisee);
  btnann_->setVisible(c.modificationCCAMautorisee);
  caisse_->setText(c.caisseCCAM);
  ref_->setText(c.dateCCAM.toString(QStringLiteral("dd/MM/yyyy")));
  if (acte_.isEmpty() || acte_.size() > 7) {
    ctx_.dialogues.message(TitreGestionCCAM(),
                           QStringLiteral("Le code Acte '") + acte_ + QStringLiteral("' est invalide.\r\n(Longueur nulle ou supérieure à 7)"),
                           Dialogues::Icone::Exclamation);
    // A constructor has no result to return, so the refusal is kept in this flag. The timer is not
    // started, and `afficher` returns early if called directly.
    valable_ = false;
    return;
  }
  timer1_->start();
}

// The rows stay visible but can no longer be edited, since they belong to the former criteria.
void FenetreDetailCCAM::perime() {
  btnmod_->setEnabled(false);
  btnann_->setEnabled(false);
  actualiser_->setEnabled(true);
}

// `activite` and `phase` are the codes to select if the act offers them at `date`; the reply gives
// the index to select in each list.
void FenetreDetailCCAM::chargerListes(const QString& activite, const QString& phase, const QDate& date) {
  const ListesDetailCCAM l = ChargerValeursCombos(ctx_, acte_, date, activite, phase);
  activite_->clear();
  phase_->clear();
  activite_->addItems(l.activites);
  // Filling an empty combo selects its first entry by itself, so the index has to be set
  // explicitly, above all when it is -1 for no selection.
  activite_->setCurrentIndex(l.activite);
  phase_->addItems(l.phases);
  phase_->setCurrentIndex(l.phase);
  // The code is the first character of the entry: one starting with "4" gives "4". With no
  // selection the requested code is kept, so the lookups still have a value.
  groupes_.activite = l.activite >= 0 ? l.activites[l.activite].left(1) : activite;
  groupes_.phase = l.phase >= 0 ? l.phases[l.phase].left(1) : phase;
  for (const QString& a : l.avertissements) ctx_.dialogues.message(TitreGestionCCAM(), a, Dialogues::Icone::Exclamation);
  // Warnings alone do not mean failure; this flag decides whether `afficher` goes on to the
  // remaining rows.
  listesChargees_ = l.chargees;
}

void FenetreDetailCCAM::afficher() {
  // Drops a pending tick when the method is called directly, which would otherwise display
  // everything twice.
  timer1_->stop();
  const ContexteFenetresCCAM& c = ctx_.actes.fenetresCCAM;
  if (!valable_) return;
  // A refused fund or date leaves the lines shown as they were.
  if (!CriteresAffichageCCAM(ctx_, caisse_, ref_)) return;
  grid_->setRowCount(0);
  // Dereferenced below without a test, because `CriteresAffichageCCAM` has just accepted this same
  // text.
  const auto date = DateReferenceValide(ref_->text());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Runs on each way out from here on, including the early returns and an exception. Override
  // cursors stack, so the one set above needs exactly one restore. The edit buttons go off because
  // the new rows have not been chosen yet.
  const auto fin = qScopeGuard([this] {
    QApplication::restoreOverrideCursor();
    actualiser_->setEnabled(false);
    btnmod_->setEnabled(false);
    btnann_->setEnabled(false);
  });
  groupes_.acte = acte_;
  // While a list is still empty, the group keeps its previous code instead of being overwritten by
  // an empty text.
  if (activite_->count() > 0) groupes_.activite = activite_->currentText().left(1);
  if (phase_->count() > 0) groupes_.phase = phase_->currentText().left(1);
  groupes_.caisse = caisse_->text();
  const QList<LigneTableDetail>& lignes = LignesDetailCCAM();
  const LigneTableDetail& premiere = lignes.first();
  // The first table line doubles as the test that the act exists. It is looked up as not
  // changeable, before the lists are needed.
  const ValeurCCAM existence = RechercherValeurCCAM(ctx_, QString::fromUtf8(premiere.table), QString::fromUtf8(premiere.libelle),
                                                    false, groupes_.groupes(premiere.entree), 0, *date);
  // Added before the existence test, so an unknown act can still leave this one row on the grid.
  if (existence.ligne) AjouterLigneCCAM(grid_, *existence.ligne);
  if (!existence.existe) {
    ctx_.dialogues.message(TitreGestionCCAM(), QStringLiteral("L'acte n'a pas été trouvé dans le référentiel CCAM"),
                           Dialogues::Icone::Exclamation);
    return;
  }
  // The lists start from the context's default activity and phase once the act is known to exist.
  // If loading fails, the grid stops at the first row and the next refresh tries again.
  if (!listesChargees_) {
    if (activite_->count() == 0) {
      groupes_.activite = c.activitedefautCCAM;
      groupes_.phase = c.phasedefautCCAM;
    }
    chargerListes(c.activitedefautCCAM, c.phasedefautCCAM, *date);
    if (!listesChargees_) return;
  }
  for (int i = 1; i < lignes.size(); ++i) {
    const LigneTableDetail& t = lignes[i];
    const ValeurCCAM v = RechercherValeurCCAM(ctx_, QString::fromUtf8(t.table), QString::fromUtf8(t.libelle), t.modifiable,
                                              groupes_.groupes(t.entree), t.lignes, *date);
    if (v.ligne) AjouterLigneCCAM(grid_, *v.ligne);
  }
}

// Serves both the mouse and the keyboard, so the two edit buttons follow the current row in either
// case.
void FenetreDetailCCAM::cliquer(int ligne) {
  BoutonsEditionCCAM(ctx_, grid_, ligne, actualiser_->isEnabled(), btnmod_, btnann_);
}

void FenetreDetailCCAM::annuler() {
  const int ligne = grid_->currentRow();
  if (ligne < 0) return;
  // The display is read again only if something was cancelled; otherwise the rows, the current row
  // and the buttons stay as they are.
  if (AnnulerModificationDetail(ctx_, grid_->item(ligne, 0)->text(), groupes_)) afficher();
}

// Reached by a double click or Enter. It only reads the cells, so it also works on a stale display
// or a row that cannot be changed.
void FenetreDetailCCAM::ouvrirChamp() {
  const int ligne = grid_->currentRow();
  if (ligne < 0) return;
  caresheet::AfficherChampCCAM(this,
                               grid_->item(ligne, 0)->text() + QStringLiteral(" : ") + grid_->item(ligne, 1)->text(),
                               grid_->item(ligne, 2)->text());
}

bool FenetreDetailCCAM::eventFilter(QObject* o, QEvent* e) {
  if (o == grid_ && e->type() == QEvent::KeyPress) {
    const int cle = static_cast<QKeyEvent*>(e)->key();
    if (cle == Qt::Key_Return || cle == Qt::Key_Enter) {
      ouvrirChamp();
      // Consumed here, because a key the grid leaves unhandled goes on to the dialog, where Enter
      // presses the default button. `Key_Enter` is the keypad's key.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Closing by button, Escape or the title bar passes through here, so this one place stops a
// pending refresh and saves the geometry while the window still has it.
void FenetreDetailCCAM::done(int r) {
  timer1_->stop();
  EnregistrerPlaceCCAM(ctx_, this, "CCAMdetail");
  QDialog::done(r);
}

}  // namespace velorand::acts
