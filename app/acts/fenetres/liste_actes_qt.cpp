/*
 * Shows three dialogs over controllers that hold the state: the personal act list, the choice of
 * its contents and the copy of acts. Qt events are passed to the controller, which changes its
 * model and calls back (grillesChangees, selectionsChangees, fermer) to have the window redrawn or
 * closed. The models measure in twips, converted here to pixels and back. A window is built before
 * its controller loads, so that the callbacks are in place when the model is filled. Controllers
 * live on the stack of the opening function, declared before their window so that they outlive it.
 */
#include "acts/fenetres/liste_actes_qt.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "velorand/utf8_qt.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velorand::acts {

namespace {

// Divisions by it drop the remainder: 5600 twips give 373 pixels, and anything under 15 twips
// gives 0.
constexpr int kTwips = 15;  // twips per pixel

// Gives the button number the controller expects: 1 left, 2 right, 4 middle. Any other button
// counts as the left one.
int bouton(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

// ------------------------------------------------------------------ ListeActes

FenetreListeActes::FenetreListeActes(ContexteApplication& ctx, ControleurListeActes& c, QWidget* parent)
    : QDialog(parent, Qt::Tool), ctx_(ctx), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("ListeActes"));
  setWindowTitle(QStringLiteral("Liste des actes personnels"));
  setModal(true);
  c_.definirFenetres(this);
  // Must come before the widget() lookups below, whose results are used without a null test.
  liaison_.creer();
  onglets_ = new QTabBar(this);
  onglets_->setObjectName(QStringLiteral("TabStrip1"));
  for (const char* t : {"Actes Personnels", "Actes personnels CCAM ", "Saisies enregistrées", "+"})
    onglets_->addTab(QString::fromUtf8(t));
  const char* noms[3] = {"fgperso", "fgccam", "fgsaisies"};
  for (int i = 0; i < 3; ++i) {
    auto* g = new QTableWidget(this);
    g->setObjectName(QString::fromLatin1(noms[i]));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own selection and focus are turned off because montrerGrilles paints the chosen row
    // from the model.
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    // A table's mouse presses are delivered to its viewport, so a filter on the table itself would
    // miss them.
    g->viewport()->installEventFilter(this);
    grilles_[i] = g;
  }
  auto* saisie = qobject_cast<QLineEdit*>(liaison_.widget(N("tbSaisie")));
  saisie->setReadOnly(true);
  saisie->setStyleSheet(QStringLiteral("background-color: rgb(192, 255, 192);"));
  liaison_.widget(N("tbRecherche"))->installEventFilter(this);
  for (const char* l : {"lblentree", "lbl1", "lbl2", "lbl3"}) {
    auto* e = qobject_cast<QLabel*>(liaison_.widget(N(l)));
    e->setStyleSheet(QStringLiteral("color: red;"));
    e->setAlignment(Qt::AlignCenter);
  }
  // A tab chosen by a click or the keyboard: the model's own choice is shown with the signals blocked.
  connect(onglets_, &QTabBar::currentChanged, this, [this](int i) {
    liaison_.signaler([&] {
      // Qt counts tabs from 0 and the controller from 1, so the "+" tab, index 3, arrives as 4 and
      // has no grid of its own.
      c_.ChoisirOnglet(i + 1);
      apres();
    });
  });
  // One tick per start; apres() arms it again if the controller still wants it.
  timer1_.setSingleShot(true);
  connect(&timer1_, &QTimer::timeout, this, [this] {
    // A tick may still be due when the controller has closed.
    if (c_.fermee()) return;
    liaison_.signaler([&] {
      c_.Timer1_Timer();
      apres();
    });
  });
  c_.modele().grillesChangees = [this] { montrerGrilles(); };
  // Ends with done() and not reject(), since the override of reject() hands control back to the
  // controller.
  c_.fermer = [this] { QDialog::done(c_.validee() ? QDialog::Accepted : QDialog::Rejected); };
  setMinimumSize(5600 / kTwips, 4560 / kTwips);
  resize(c_.modele().largeur / kTwips, c_.modele().hauteur / kTwips);
  montrerGrilles();
  apres();
}

// Tabs count from 1 and out-of-range values are clamped: 0 gives the first grid, 4 the third.
QTableWidget* FenetreListeActes::grille(int onglet) const { return grilles_[qBound(1, onglet, 3) - 1]; }

// start() restarts a countdown already running, so quick actions are grouped: with the timer
// wanted after keys at 0 and 300 ms, a single tick comes at 800 ms.
void FenetreListeActes::apres() {
  if (c_.modele().minuterie)
    timer1_.start(500);
  else
    timer1_.stop();
}

// Redraws everything from the model: the current tab, the places of the controls, then the three
// grids, of which only the current tab's is visible. On the "+" tab none is.
void FenetreListeActes::montrerGrilles() {
  ModeleListeActes& m = c_.modele();
  // Without the blocker, setting the tab would emit currentChanged and run ChoisirOnglet again.
  const QSignalBlocker b(onglets_);
  onglets_->setCurrentIndex(m.onglet - 1);
  auto placer = [&m](QWidget* w, const QString& nom) {
    // A control without a place in the model gets a null rectangle, which is invalid, and stays
    // where it is.
    const QRect r = m.places.value(nom);
    if (w && r.isValid()) w->setGeometry(r.x() / kTwips, r.y() / kTwips, r.width() / kTwips, r.height() / kTwips);
  };
  placer(onglets_, N("TabStrip1"));
  for (const QString& nom : m.noms()) placer(liaison_.widget(nom), nom);
  const char* noms[3] = {"fgperso", "fgccam", "fgsaisies"};
  for (int i = 0; i < 3; ++i) {
    QTableWidget* t = grilles_[i];
    const GrilleListe& g = m.grille(i + 1);
    placer(t, N(noms[i]));
    t->setVisible(m.onglet == i + 1);
    t->setColumnCount(g.colonnes);
    t->setRowCount(g.lignes());
    for (int r = 0; r < g.lignes(); ++r)
      for (int col = 0; col < g.colonnes; ++col) {
        // A fresh item for each cell, so no colour survives from the previous display; setItem
        // hands it to the table, which deletes the one it replaces.
        auto* item = new QTableWidgetItem(g.texte(r, col));
        // Only the third column takes the row's colour; -1, or no entry, means none.
        if (col == 2 && g.fonds.value(r, -1) != -1) item->setBackground(LiaisonQt::Couleur(g.fonds[r]));
        // A selection is painted only if it starts in column 0 and reaches further: colSel 3
        // paints columns 0 to 3, colSel 0 paints nothing. It comes after the row's colour and so
        // covers it.
        const bool choisie = r == g.row && g.col == 0 && col <= g.colSel && g.colSel > 0;
        if (choisie) {
          item->setBackground(t->palette().highlight());
          item->setForeground(t->palette().highlightedText());
        }
        t->setItem(r, col, item);
      }
    for (int col = 0; col < g.colonnes; ++col) {
      // A width under 15 twips comes out as 0 pixels, and the column is then hidden outright.
      const int l = g.largeurs.value(col) / kTwips;
      t->setColumnWidth(col, l);
      t->setColumnHidden(col, l == 0);
    }
    // False for an empty grid, which has no item to scroll to.
    if (g.topRow < t->rowCount())
      t->scrollToItem(t->item(g.topRow, qMin(1, g.colonnes - 1)), QAbstractItemView::PositionAtTop);
  }
}

// Takes presses on the grids and keys in the search box before the widgets see them. Returning
// true keeps the event from the widget; whatever is not handled goes on to QDialog.
bool FenetreListeActes::eventFilter(QObject* objet, QEvent* e) {
  for (int i = 0; i < 3; ++i) {
    if (objet != grilles_[i]->viewport() || e->type() != QEvent::MouseButtonPress) continue;
    auto* me = static_cast<QMouseEvent*>(e);
    // rowAt gives -1 below the last row, and the controller receives it as it is.
    const int rangee = grilles_[i]->rowAt(static_cast<int>(me->position().y()));
    liaison_.signaler([&] {
      c_.Grille_MouseDown(rangee, bouton(me->button()));
      // The click may have closed the list, and the timer must not be started again then.
      if (!c_.fermee()) apres();
    });
    return true;
  }
  if (objet == liaison_.widget(N("tbRecherche")) && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // 0 means that the key is none of the navigation keys.
    int touche = 0;
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        touche = touchesliste::Entree;
        break;
      case Qt::Key_Up:
        touche = touchesliste::Haut;
        break;
      case Qt::Key_Down:
        touche = touchesliste::Bas;
        break;
      case Qt::Key_Home:
        touche = touchesliste::Debut;
        break;
      case Qt::Key_End:
        touche = touchesliste::Fin;
        break;
      default:
        break;
    }
    const bool alt = k->modifiers() & Qt::AltModifier;
    if (alt && (k->key() == Qt::Key_P || k->key() == Qt::Key_C || k->key() == Qt::Key_S)) {
      liaison_.signaler([&] {
        c_.tbRecherche_KeyDown(k->key(), true);
        apres();
      });
      return true;
    }
    // Swallowing the key also keeps Enter from reaching the dialog, where it would press the
    // default button.
    if (touche != 0) {
      liaison_.signaler([&] {
        c_.tbRecherche_KeyDown(touche);
        if (!c_.fermee()) apres();
      });
      return true;
    }
    if (!k->text().isEmpty() && k->text().at(0).isPrint() && !alt) {
      // The typed character in upper case.
      auto* r = static_cast<QLineEdit*>(objet);
      r->insert(k->text().toUpper());
      liaison_.signaler([&] {
        // The model gets the new text before the key is reported, so that the controller finds the
        // added character in it.
        c_.modele().definirTexte(N("tbRecherche"), r->text());
        c_.tbRecherche_KeyDown(k->key());
        apres();
      });
      return true;
    }
    // Other keys (deletion...) edit the box, then start the search.
    QTimer::singleShot(0, this, [this] {
      // The filter runs before the box has handled the key; the zero delay puts the search after
      // the edit. The list may have closed in between.
      if (c_.fermee()) return;
      liaison_.signaler([&] {
        c_.tbRecherche_KeyDown(0);
        apres();
      });
    });
  }
  return QDialog::eventFilter(objet, e);
}

void FenetreListeActes::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The controller lays out in twips, so the pixel size is multiplied back: 400 pixels become
  // 6000.
  liaison_.signaler([&] { c_.Resize(width() * kTwips, height() * kTwips); });
}

// Escape arrives here as well. While the controller is open it alone decides, through
// Command2_Click; once it is closed the dialog simply rejects.
void FenetreListeActes::reject() {
  // The close box is "&Annuler".
  if (c_.fermee()) {
    QDialog::reject();
    return;
  }
  liaison_.signaler([&] { c_.Command2_Click(); });
}

void FenetreListeActes::ParametrerListe() { AfficherParamListeActes(ctx_, this); }

void FenetreListeActes::RecopierActes() {
  // Hiding a dialog that runs in exec() ends that exec(), so the list does not come back after the
  // copy. The copy window therefore takes the list's parent as its own.
  hide();
  ControleurRecopie c(ctx_);
  FenetreRecopie f(ctx_, c, parentWidget());
  c.Load();
  f.exec();
}

// Cancelling gives nullopt, which differs from an empty description confirmed with OK.
std::optional<QString> FenetreListeActes::SaisirDescription(const QString& proposition) {
  bool ok = false;
  const QString t = QInputDialog::getText(this, QStringLiteral("Enregistrement d'une saisie"),
                                          QStringLiteral("Veuillez entrer une description de cette saisie :"),
                                          QLineEdit::Normal, proposition, &ok);
  if (!ok) return std::nullopt;
  return t;
}

// ------------------------------------------------------------ paramListeActes

FenetreParamListe::FenetreParamListe(ContexteApplication& ctx, ControleurParamListe& c, QWidget* parent)
    : QDialog(parent), ctx_(ctx), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("paramListeActes"));
  setWindowTitle(
      QStringLiteral("Paramétrage de la liste des actes personnels (Click droit sur la zone de saisie des actes)"));
  setModal(true);
  liaison_.creer();
  auto* grille = new QHBoxLayout;
  auto* gauche = new QVBoxLayout;
  auto* milieu = new QVBoxLayout;
  auto* droite = new QVBoxLayout;
  for (const char* nom : {paramliste::kLegendeHorsListe, paramliste::kActesHorsListe}) gauche->addWidget(liaison_.widget(N(nom)));
  milieu->addStretch();
  for (const char* nom : {paramliste::kAjouter, paramliste::kEnlever}) milieu->addWidget(liaison_.widget(N(nom)));
  milieu->addStretch();
  for (const char* nom : {paramliste::kLegendeDansListe, paramliste::kActesDansListe}) droite->addWidget(liaison_.widget(N(nom)));
  grille->addLayout(gauche);
  grille->addLayout(milieu);
  grille->addLayout(droite);
  auto* l = new QVBoxLayout(this);
  l->addLayout(grille);
  for (const char* nom : {"Label3", "Label4"}) {
    auto* e = qobject_cast<QLabel*>(liaison_.widget(N(nom)));
    e->setStyleSheet(QStringLiteral("color: red;"));
    l->addWidget(e);
  }
  l->addWidget(liaison_.widget(N(paramliste::kFermer)), 0, Qt::AlignRight);
  for (int i : {1, 2}) {
    auto* liste = qobject_cast<QListWidget*>(liaison_.widget(i == 1 ? N(paramliste::kActesHorsListe) : N(paramliste::kActesDansListe)));
    liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The binding's double click runs the current item's move.
    disconnect(liste, &QListWidget::currentRowChanged, nullptr, nullptr);
    connect(liste, &QListWidget::itemSelectionChanged, this, [this, liste, i] {
      // Set while montrerSelections writes to the lists; without this test a half-written
      // selection would be sent back to the model.
      if (echo_) return;
      liaison_.signaler([&] {
        // One gesture with Shift can change many rows, so the state of the whole list is sent,
        // then the buttons are updated once.
        for (int k = 0; k < liste->count(); ++k) c_.Selectionner(i, k, liste->item(k)->isSelected());
        c_.MAJboutons();
      });
    });
    // The first item shown, kept across the reloads of a move.
    connect(liste->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, liste, i] {
      // indexAt gives row -1 on an empty list, which is kept as 0.
      if (echo_) return;
      (i == 1 ? c_.modele().premier1 : c_.modele().premier2) = qMax(0, liste->indexAt(QPoint(1, 1)).row());
    });
    connect(liste, &QListWidget::itemDoubleClicked, this, [this, liste, i](QListWidgetItem* item) {
      liaison_.signaler([&] { c_.DoubleClic(i, liste->row(item)); });
    });
  }
  c_.modele().selectionsChangees = [this] { montrerSelections(); };
  c_.fermer = [this] { accept(); };
  resize(9135 / kTwips, 4770 / kTwips);
}

// Puts the model's selection and first visible rows back into both lists, with echo_ raised so
// that the signals this sets off are ignored.
void FenetreParamListe::montrerSelections() {
  echo_ = true;
  for (int i : {1, 2}) {
    auto* liste = qobject_cast<QListWidget*>(liaison_.widget(i == 1 ? N(paramliste::kActesHorsListe) : N(paramliste::kActesDansListe)));
    const QList<bool>& s = c_.modele().selection(i);
    // Stops at the shorter of the two, as the list and the model's selection may differ in length.
    for (int k = 0; k < liste->count() && k < s.size(); ++k) liste->item(k)->setSelected(s[k]);
    const int premier = i == 1 ? c_.modele().premier1 : c_.modele().premier2;
    // A first row beyond the end of a list that has become shorter is ignored.
    if (premier < liste->count()) liste->scrollToItem(liste->item(premier), QAbstractItemView::PositionAtTop);
  }
  echo_ = false;
}

void AfficherParamListeActes(ContexteApplication& ctx, QWidget* parent) {
  ControleurParamListe c(ctx);
  FenetreParamListe f(ctx, c, parent);
  c.Load();
  f.exec();
}

// ---------------------------------------------------------------- Frecupperso

FenetreRecopie::FenetreRecopie(ContexteApplication& ctx, ControleurRecopie& c, QWidget* parent)
    : QDialog(parent), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("Frecupperso"));
  setWindowTitle(QStringLiteral("Recopie des actes personnels CCAM"));
  setModal(true);
  liaison_.creer();
  auto* l = new QVBoxLayout(this);
  for (const char* nom : {recopie::kLegendePraticiens, recopie::kPraticiens, recopie::kRecopierActesCCAM, recopie::kRecopierSaisies}) l->addWidget(liaison_.widget(N(nom)));
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(liaison_.widget(N(recopie::kAnnuler)));
  boutons->addStretch();
  boutons->addWidget(liaison_.widget(N(recopie::kRecopier)));
  l->addLayout(boutons);
  // The controller is not kept as a member, but its callback holds this window and must not be
  // called after the window is destroyed.
  c.fermer = [this] { accept(); };
  setFixedSize(4800 / kTwips, 4140 / kTwips);
}

// --------------------------------------------------------- ListeActesPersonnels

void ListeActesPersonnels::Afficher(int ligne, const QPoint& position) {
  // The AME box is read at each opening. The windows argument is null because the list window does
  // not exist yet; its constructor registers itself with the controller. If Load refuses, nothing
  // is shown.
  ControleurListeActes c(ctx_, ligne, ame_ ? ame_() : false, nullptr);
  FenetreListeActes f(ctx_, c, parent_);
  // The window loads, then shows.
  if (!c.Load()) return;
  // parent_ becomes null if the main window is destroyed, and the list then keeps Qt's own
  // placement. Otherwise 1500 twips put it 100 pixels from the parent's corner.
  if (parent_) f.move(parent_->mapToGlobal(QPoint(position.x() / kTwips, position.y() / kTwips)));
  f.exec();
}

}  // namespace velorand::acts
