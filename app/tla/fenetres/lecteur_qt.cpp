/*
 * Shows the reader settings model in a dialog and hands the user's actions back to the controller.
 * Most controls come from the binding and are only laid out here, while the tab widget and the
 * grid are built here and redrawn by montrerOnglets and montrerGrille when the model reports a
 * change under their names. Their own signals travel the other way through liaison_.signaler, and
 * echo_ mutes them while the model is being drawn. The constructor calls charger last, because
 * loading changes the model and needs the widgets and callbacks in place.
 */
#include "tla/fenetres/lecteur_qt.h"

#include "common/contexte.h"
#include "tla/onglet_tla.h"
#include "velorand/utf8_qt.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velorand::tla {

// controleur_ is declared before liaison_, so the model exists when the binding receives it and
// outlives the binding at destruction. Keep that member order.
FenLecteur::FenLecteur(ContexteApplication& ctx, QWidget* parent)
    : QDialog(parent), controleur_(ctx), liaison_(ctx, controleur_.modele(), this) {
  setObjectName(QStringLiteral("lecteur"));
  setWindowTitle(QStringLiteral("Paramétrage du lecteur SESAM-Vitale"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  liaison_.creer();
  ModeleLecteur& m = controleur_.modele();
  // The static_casts below are unchecked: the type named for each control must be the one the
  // binding created for that name, so changing a control's kind in the model means changing it
  // here too.
  auto w = [this](const char* nom) { return liaison_.widget(QString::fromLatin1(nom)); };
  List1 = static_cast<QListWidget*>(w(lecteur::kConfiguration));
  Command5 = static_cast<QPushButton*>(w(lecteur::kLireConfiguration));
  Command6 = static_cast<QPushButton*>(w(lecteur::kEnregistrerConfiguration));
  Command4 = static_cast<QPushButton*>(w(lecteur::kMettreAJourDate));
  Command3 = static_cast<QPushButton*>(w(lecteur::kDateDeLOrdinateur));
  Command2 = static_cast<QPushButton*>(w(lecteur::kChargerLogiciel));
  Command1 = static_cast<QPushButton*>(w(lecteur::kFermer));
  Text1 = static_cast<QLineEdit*>(w(lecteur::kDate));
  Text2 = static_cast<QLineEdit*>(w(lecteur::kHeure));
  Label3 = static_cast<QLabel*>(w(lecteur::kTLADejaConfigure));
  nouveau = static_cast<QPushButton*>(w("nouveau"));
  bdel = static_cast<QPushButton*>(w("bdel"));
  Inf = static_cast<QPushButton*>(w("Inf"));
  majplage = static_cast<QPushButton*>(w("majplage"));
  for (int i = 0; i < 3; ++i) effdata[i] = static_cast<QPushButton*>(liaison_.widget(Indice("effdata", i)));

  auto* racine = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  racine->addWidget(SSTab1);
  auto* lecteur = new QWidget;
  auto* g = new QGridLayout(lecteur);
  g->addWidget(List1, 0, 0, 1, 4);
  g->addWidget(Command5, 1, 0, 1, 2);
  g->addWidget(Command6, 1, 2, 1, 2);
  g->addWidget(Command4, 2, 0);
  g->addWidget(w(lecteur::kLegendeDate), 2, 1);
  g->addWidget(Text1, 2, 2);
  g->addWidget(w(lecteur::kLegendeHeure), 3, 1);
  g->addWidget(Text2, 3, 2);
  g->addWidget(Command3, 4, 0, 1, 4);
  g->addWidget(Command2, 5, 0, 1, 4);
  auto* ongletTLA = new QWidget;
  auto* t = new QVBoxLayout(ongletTLA);
  Label3->setStyleSheet(QStringLiteral("background-color: #C0FFC0; border: 1px solid black;"));
  Label3->setAlignment(Qt::AlignCenter);
  t->addWidget(Label3);
  grille = new QTableWidget(0, 5);
  grille->setObjectName(QStringLiteral("listetla"));
  grille->setHorizontalHeaderLabels(EntetesGrilleTLA);
  grille->setSelectionBehavior(QAbstractItemView::SelectRows);
  grille->setSelectionMode(QAbstractItemView::SingleSelection);
  grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grille->verticalHeader()->hide();
  grille->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Twips become whole pixels by integer division: 1200 gives 80, and 2935 gives 195 with the
  // fraction dropped.
  static constexpr int kLargeursTwips[5] = {1200, 1300, 1300, 2935, 2125};
  for (int k = 0; k < 5; ++k) grille->setColumnWidth(k, kLargeursTwips[k] / 15);
  t->addWidget(grille);
  for (const char* nom : {"nouveau", "bdel", lecteur::kLegendeOperations, "Inf", "majplage"}) t->addWidget(w(nom));
  for (QPushButton* b : effdata) t->addWidget(b);
  const QStringList pages = m.c(N(lecteur::kOnglets)).elements;
  SSTab1->addTab(lecteur, pages.value(0));
  SSTab1->addTab(ongletTLA, pages.value(1));
  racine->addWidget(Command1, 0, Qt::AlignRight);

  // The tabs and the grid are the window's own widgets: shown from the model
  // as the binding shows the others, their user's acts handed to it.
  auto suite = m.change;
  // Whatever handler was already in place is captured and called first, so replacing change does
  // not cut off its updates. The page's visibility has its own name, ongletTLA, and leads to the
  // same redraw as the tab index.
  m.change = [this, suite](const QString& nom) {
    if (suite) suite(nom);
    if (nom == QLatin1String(lecteur::kOnglets) || nom == QLatin1String("ongletTLA")) montrerOnglets();
    else if (nom == QLatin1String("grille")) montrerGrille();
  };
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
    if (!echo_) liaison_.signaler([&] { controleur_.modele().definirIndex(N(lecteur::kOnglets), i); });
  });
  connect(grille, &QTableWidget::itemSelectionChanged, this, [this] {
    if (echo_) return;
    // currentRow can still point at a row after the selection is cleared, so an empty selection is
    // tested first and reported as -1.
    const int r = grille->selectedItems().isEmpty() ? -1 : grille->currentRow();
    liaison_.signaler([&] { controleur_.modele().definirIndex(QStringLiteral("grille"), r); });
  });
  controleur_.fermer = [this] { reject(); };
  controleur_.choisirEnregistrement = [this](const QString& titre, const QString& chemin, const QString& filtre) {
    return QFileDialog::getSaveFileName(this, titre, chemin, filtre);
  };
  controleur_.choisirLogiciel = [this](const QString& titre, const QString& dossier, const QStringList& filtres,
                                       int choisi) {
    // The dialog takes its preselected filter through a pointer, hence the local copy. An index
    // outside the list yields an empty string, which preselects nothing.
    QString filtre = filtres.value(choisi);
    return QFileDialog::getOpenFileName(this, titre, dossier, filtres.join(QStringLiteral(";;")), &filtre);
  };
  // Both are drawn once by hand, because the model's initial state raised no change through the
  // handler just installed.
  montrerOnglets();
  montrerGrille();
  controleur_.charger();
}

// The handler captures this. Removing it first keeps a late model change from reaching a window
// that is being destroyed.
FenLecteur::~FenLecteur() { controleur_.modele().change = nullptr; }

void FenLecteur::montrerOnglets() {
  const ModeleLecteur& m = controleur_.modele();
  // Hiding a page or selecting one can emit currentChanged, which would write Qt's choice back
  // into the model. Visibility is set before the index because a hidden page must not be selected:
  // with index 1 and the page hidden, the current tab is left alone.
  echo_ = true;
  SSTab1->setTabVisible(1, m.c(QStringLiteral("ongletTLA")).visible);
  const int i = m.c(N(lecteur::kOnglets)).index;
  if (i >= 0 && SSTab1->isTabVisible(i)) SSTab1->setCurrentIndex(i);
  echo_ = false;
}

void FenLecteur::montrerGrille() {
  const EtatControle& c = controleur_.modele().c(QStringLiteral("grille"));
  echo_ = true;
  // Rows are rebuilt only when their count or the key stored in column 0 differs from the model. A
  // plain change of selection therefore keeps the existing items and only moves the highlight
  // below.
  if (grille->rowCount() != c.elements.size() ||
      [&] {
        for (int r = 0; r < c.elements.size(); ++r)
          if (grille->item(r, 0) == nullptr || grille->item(r, 0)->data(Qt::UserRole) != c.donnees.value(r)) return true;
        return false;
      }()) {
    grille->setRowCount(0);
    for (int r = 0; r < c.elements.size(); ++r) {
      grille->insertRow(r);
      const QStringList colonnes = c.elements[r].split(u'\t');
      // value(k) returns an empty string for a missing column, so a short row still gets five
      // items and item(r, 0) exists for the key set next.
      for (int k = 0; k < 5; ++k) grille->setItem(r, k, new QTableWidgetItem(colonnes.value(k)));
      grille->item(r, 0)->setData(Qt::UserRole, c.donnees.value(r));
    }
  }
  if (c.index >= 0) grille->selectRow(c.index);
  else grille->clearSelection();
  echo_ = false;
}

void FenLecteur::keyPressEvent(QKeyEvent* e) {
  // Keys such as Shift carry no text and are skipped. The base class still receives the event
  // afterwards, which keeps Escape and Enter working.
  if (!e->text().isEmpty()) liaison_.signaler([&] { controleur_.touche(e->text().at(0)); });
  QDialog::keyPressEvent(e);
}

void AfficherLecteur(ContexteApplication& ctx, QWidget* parent) {
  FenLecteur f(ctx, parent);
  f.exec();
}

}  // namespace velorand::tla
