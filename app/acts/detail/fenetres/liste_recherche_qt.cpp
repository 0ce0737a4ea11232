/*
 * Connects a ListeRechercheCCAM search grid to a Qt table, and opens the modal helpers that the
 * detailed entry asks for. The model holds the rows, colours, widths and selection; it calls back
 * through grilleChangee, montrerSelection and focaliserListe, and the table redraws from grille().
 * In the other direction, clicks, key presses and menu choices are passed to the model inside
 * signaler_, which is supplied by the owner. Row 0 of the model is the heading, so table row n is
 * model row n + 1 throughout.
 */
#include "acts/detail/fenetres/liste_recherche_qt.h"

#include "acts/fenetres/ccam_fenetres_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

namespace velorand::acts {

namespace {
// Rounds to the nearest pixel rather than truncating: 240 twips give 16 pixels, and 100 twips give
// 7.
int Px(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }
// A grid colour (blue-green-red) as a brush colour.
QColor Couleur(qint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// Code 0 is left and 6 is right; any other value is centred. Text always sits at the top of the
// cell.
Qt::Alignment Alignement(int a) {
  return (a == 0 ? Qt::AlignLeft : a == 6 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop;
}
}  // namespace

void FenetresDetailQt::AfficherDetailActe(ContexteApplication& ctx, const QString& code, const QString& activite,
                                          const QString& phase, const QString& caisse, const QDate& date) {
  CCAM_AfficherDetail(ctx, ctx.fichierinilocal, code, false, activite, phase, caisse, date, parent_);
}

ActeChoisiCCAM FenetresDetailQt::RechercherActeCCAM(ContexteApplication& ctx, const RechercheCCAM& recherche) {
  return CCAM_AfficherRecherche(ctx, recherche, parent_);
}

// Cancelling gives nullopt, while accepting an empty field gives an empty string, so the caller
// can tell the two apart.
std::optional<QString> FenetresDetailQt::SaisirTexte(const QString& titre, const QString& question,
                                                     const QString& defaut) {
  bool ok = false;
  const QString r = QInputDialog::getText(parent_, titre, question, QLineEdit::Normal, defaut, &ok);
  if (!ok) return std::nullopt;
  return r;
}

// Qt stacks override cursors, so each call with true needs its own call with false, or the wait
// cursor stays.
void FenetresDetailQt::Sablier(bool actif) {
  if (actif) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

// signaler must run the closure it receives before returning: the closures used here capture
// locals by reference, and mousePressEvent reads a result straight afterwards.
ListeRechercheQt::ListeRechercheQt(ListeRechercheCCAM& liste, QWidget* cadre,
                                   std::function<void(const std::function<void()>&)> signaler)
    : QTableWidget(cadre), l_(liste), signaler_(std::move(signaler)) {
  setObjectName(QStringLiteral("listrech"));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(Px(240));
  horizontalHeader()->setMinimumSectionSize(1);
  setWordWrap(false);
  setMouseTracking(true);
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("RECH_mnuActe"));
  // The shortcut after the tab is only displayed in the menu; no QAction shortcut is registered.
  // The key itself reaches the model through keyPressEvent.
  const auto action = [this](const char* nom, const char* legende, const char* raccourci, void (ListeRechercheCCAM::*f)()) {
    QString texte = QString::fromUtf8(legende);
    if (raccourci) texte += u'\t' + QString::fromLatin1(raccourci);
    QAction* a = menu_->addAction(texte);
    a->setObjectName(QString::fromLatin1(nom));
    connect(a, &QAction::triggered, this, [this, f] { signaler_([&] { (l_.*f)(); }); });
  };
  action("RECH_mnuActe_AjouterFacture", "Ajouter cet acte à la facture", "Ctrl+A", &ListeRechercheCCAM::AjouterFacture);
  menu_->addSeparator()->setObjectName(QStringLiteral("sep1"));
  action("RECH_mnuActe_AffichageDetail", "Afficher le détail de cet acte", "Ctrl+D", &ListeRechercheCCAM::AfficherDetail);
  menu_->addSeparator()->setObjectName(QStringLiteral("sep2"));
  action("RECH_mnuActe_AjouterPerso", "Ajouter aux actes personnels", "Ctrl+P", &ListeRechercheCCAM::AjouterPerso);
  action("RECH_mnuActe_ModifierMontant", "Modifier votre montant personnel", "Ctrl+M", &ListeRechercheCCAM::ModifierMontant);
  action("RECH_mnuActe_PrixReferentiel", "Remettre au tarif de référence", "Ctrl+R", &ListeRechercheCCAM::PrixReferentiel);
  action("RECH_mnuActe_SupprimerPerso", "Enlever des actes personnels", "Ctrl+S", &ListeRechercheCCAM::SupprimerPerso);
  action("RECH_mnuActe_Supprimerfreq", "Enlever des actes fréquents", nullptr, &ListeRechercheCCAM::SupprimerFrequent);
  // A heading click is reported as a selection change on model row 0, with the clicked column.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { signaler_([&] { l_.listrech_SelChange(0, c); }); });
  // dessin_ keeps a redraw from being taken for a choice by the user. A row of -1 means that no
  // cell is current, and is ignored.
  connect(this, &QTableWidget::currentCellChanged, this, [this](int ligne, int, int, int) {
    if (!dessin_ && ligne >= 0) l_.selectionner(ligne + 1);
  });
  // The header is a widget of its own: its tooltips come through the filter.
  horizontalHeader()->viewport()->installEventFilter(this);
  // These closures capture this, so the destructor has to clear them before the model can call
  // them again.
  l_.grilleChangee = [this] { montrer(); };
  l_.montrerSelection = [this] { montrerSelection(); };
  l_.focaliserListe = [this] { setFocus(); };
  montrer();
}

ListeRechercheQt::~ListeRechercheQt() {
  l_.grilleChangee = nullptr;
  l_.montrerSelection = nullptr;
  l_.focaliserListe = nullptr;
}

void ListeRechercheQt::placer(const QRectF& cadre) {
  setGeometry(Px(90), Px(690), std::max(0, Px(cadre.width() - 150)), std::max(0, Px(cadre.height() - 800)));
}

// Rebuilds the table from the model and puts its selection back. Existing cell items are reused,
// and their text is set only when it differs.
void ListeRechercheQt::montrer() {
  const GrilleRecherche& g = l_.grille();
  dessin_ = true;
  // Blocks the table's own signals until the end of the method; the item model's signals still
  // reach the view.
  const QSignalBlocker bloque(this);
  setColumnCount(GrilleRecherche::Colonnes);
  // The heading row is not counted: 5 model rows make 4 table rows, and an empty grid makes 0
  // instead of -1.
  setRowCount(static_cast<int>(std::max<qsizetype>(0, g.lignes.size() - 1)));
  QStringList entetes;
  for (int c = 0; c < GrilleRecherche::Colonnes; ++c) {
    entetes << g.texte(0, c);
    setColumnWidth(c, Px(g.largeurs.value(c)));
  }
  setHorizontalHeaderLabels(entetes);
  for (int l = 1; l < g.lignes.size(); ++l)
    for (int c = 0; c < GrilleRecherche::Colonnes; ++c) {
      const CelluleRecherche& x = g.lignes[l][c];
      QTableWidgetItem* it = item(l - 1, c);
      if (!it) {
        it = new QTableWidgetItem;
        setItem(l - 1, c, it);
      }
      if (it->text() != x.texte) it->setText(x.texte);
      it->setTextAlignment(Alignement(x.alignement));
      // A background of 0 means no colour of its own, so the default brush is used and black
      // cannot be requested.
      it->setBackground(x.fond == 0 ? QBrush() : QBrush(Couleur(x.fond)));
    }
  if (g.ligneSel >= 1 && g.ligneSel < g.lignes.size()) {
    setCurrentCell(g.ligneSel - 1, 0);
    selectRow(g.ligneSel - 1);
  } else {
    clearSelection();
  }
  dessin_ = false;
  viewport()->update();
}

// Scrolls only when the first cell of the selected row is not entirely visible, and then brings
// that row to the top. With no selection, ligneSel 0 becomes -1 and nothing moves.
void ListeRechercheQt::montrerSelection() {
  const int l = l_.grille().ligneSel - 1;
  if (l < 0 || l >= rowCount()) return;
  const QRect r = visualItemRect(item(l, 0));
  if (viewport()->rect().contains(r)) return;
  scrollToItem(item(l, 0), QAbstractItemView::PositionAtTop);
}

void ListeRechercheQt::preparerMenu() {
  const MenuRecherche& m = l_.menu();
  const auto montrerAction = [this](const char* nom, bool visible) {
    for (QAction* a : menu_->actions())
      if (a->objectName() == QLatin1String(nom)) a->setVisible(visible);
  };
  montrerAction("RECH_mnuActe_AjouterPerso", m.ajouterPerso);
  montrerAction("RECH_mnuActe_SupprimerPerso", m.supprimerPerso);
  montrerAction("RECH_mnuActe_Supprimerfreq", m.supprimerFrequent);
  montrerAction("RECH_mnuActe_ModifierMontant", m.modifierMontant);
  montrerAction("RECH_mnuActe_PrixReferentiel", m.prixReferentiel);
  // setText replaces the whole caption, so the shortcut text has to be appended again with the
  // model's wording.
  for (QAction* a : menu_->actions())
    if (a->objectName() == QLatin1String("RECH_mnuActe_ModifierMontant"))
      a->setText(m.legendeModifier + QStringLiteral("\tCtrl+M"));
}

void ListeRechercheQt::mousePressEvent(QMouseEvent* e) {
  const int ligne = rowAt(static_cast<int>(e->position().y()));
  if (e->button() == Qt::RightButton) {
    bool montrerMenu = false;
    // A right press below the last row is sent as row 0. The model answers whether the menu should
    // open, and its menu state is read only after this call.
    signaler_([&] { montrerMenu = l_.listrech_MouseDown(2, ligne < 0 ? 0 : ligne + 1); });
    if (montrerMenu) {
      preparerMenu();
      menu_->popup(e->globalPosition().toPoint());
    }
    // Returning here keeps the right press from QTableWidget, so Qt does not move the selection
    // itself.
    return;
  }
  // The base class goes first, so a change of current row has reached selectionner before
  // listrech_Click runs.
  QTableWidget::mousePressEvent(e);
  if (e->button() == Qt::LeftButton && ligne >= 0) signaler_([&] { l_.listrech_Click(ligne + 1); });
}

void ListeRechercheQt::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt delivers a normal press before the double click, so listrech_Click has already run for the
  // first one.
  const int ligne = rowAt(static_cast<int>(e->position().y()));
  if (e->button() == Qt::LeftButton && ligne >= 0) signaler_([&] { l_.listrech_DblClick(ligne + 1); });
}

void ListeRechercheQt::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Control) {
    // Ctrl alone: some platforms report its own modifier on its press, others not.
    const bool seul = (e->modifiers() & ~Qt::ControlModifier) == Qt::NoModifier;
    // Ctrl goes out as key code 17; seul is true when no other modifier is held, so Ctrl pressed
    // with Shift down gives false.
    signaler_([&] { l_.listrech_KeyDown(17, seul); });
    return;
  }
  const bool lettre = e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z;
  // Letters are kept from the base class, whose type-ahead search and Ctrl+letter handling would
  // otherwise act too. Other keys go there first, so an arrow has moved the current row before the
  // model hears of it.
  if (!lettre) QTableWidget::keyPressEvent(e);
  signaler_([&] { l_.listrech_KeyDown(e->key(), false); });
}

void ListeRechercheQt::keyReleaseEvent(QKeyEvent* e) {
  l_.listrech_KeyUp();
  QTableWidget::keyReleaseEvent(e);
}

bool ListeRechercheQt::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(e);
    const int ligne = rowAt(h->pos().y()), colonne = columnAt(h->pos().x());
    // The model is told the hovered cell first because the bubble text is read from its grid just
    // below.
    if (ligne >= 0) l_.listrech_MouseMove(ligne + 1, colonne);
    QToolTip::showText(h->globalPos(), l_.grille().bulle, this);
    return true;
  }
  return QTableWidget::viewportEvent(e);
}

void ListeRechercheQt::lierMotsCles(QComboBox* combo) {
  combo_ = combo;
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->installEventFilter(this);
  if (QLineEdit* e = combo->lineEdit()) {
    e->installEventFilter(this);
    // textEdited fires only for typing, not for setEditText, so text written by modeleChange does
    // not come back to the model.
    connect(e, &QLineEdit::textEdited, this, [this](const QString& t) {
      signaler_([&] { l_.definirMotCle(t); });
    });
  }
}

void ListeRechercheQt::modeleChange(const QString& nom, const QString& texte) {
  // Identical text is not written again, since that would move the cursor while the user types.
  if (combo_ && nom == QLatin1String("Combmc") && combo_->currentText() != texte) combo_->setEditText(texte);
}

bool ListeRechercheQt::eventFilter(QObject* objet, QEvent* e) {
  if (objet == horizontalHeader()->viewport() && e->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(e);
    const int colonne = horizontalHeader()->logicalIndexAt(h->pos().x());
    if (colonne >= 0) l_.listrech_MouseMove(0, colonne);
    QToolTip::showText(h->globalPos(), l_.grille().bulle, horizontalHeader());
    return true;
  }
  // The keyword list fills as it drops down (a click on the arrow, F4, Alt+Down).
  if (combo_ && objet == combo_) {
    bool deroule = e->type() == QEvent::MouseButtonPress;
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      deroule = k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
    }
    // The filter runs before the combo handles the event, so the list is filled by the time it
    // opens. The event is not consumed here, and the combo still drops down.
    if (deroule) signaler_([&] { l_.Combmc_DropDown(); });
  }
  return QTableWidget::eventFilter(objet, e);
}

}  // namespace velorand::acts
