/*
 * Builds the tariff editor's window and keeps its widgets and its controller c_ in step. User
 * actions on the lists and tabs, the timer's ticks and the closing are passed to c_ inside
 * liaison_.signaler; montrerListes then copies the controller's list state back into the widgets.
 * The lists are never the authority on what is selected: c_ is, and they are redrawn from it. The
 * window's place is read from the local INI at opening and written back once in done, which also
 * stops the timer.
 */
#include "settings/fenetres/majtar.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "settings/fenetres/twips_parametres.h"
#include "velorand/utf8_qt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::settings {

// The initialisers depend on the order of the members in the class: c_ must be built before
// liaison_, which takes its model.
FenetreMajtar::FenetreMajtar(ContexteApplication& ctx, int mode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), c_(ctx, mode), liaison_(ctx, c_.modele(), this) {
  setObjectName(QStringLiteral("majtar"));
  setWindowTitle(QStringLiteral("Mise à jour des tarifs"));
  tarifs::ModeleMajtar& m = c_.modele();
  liaison_.creer();
  auto w = [this](const char* nom) { return liaison_.widget(N(nom)); };

  // The lists: two columns, two lists on top of each other in each.
  auto* colonnes = new QHBoxLayout;
  // Column 0 stacks List1 and List3, column 1 stacks List2 and List4; montrerListes decides which
  // one of each pair is in front.
  for (int col = 0; col < 2; ++col) {
    auto* v = new QVBoxLayout;
    v->addWidget(w(col == 0 ? tarifs::majtar::kLegendeSpecialites : tarifs::majtar::kLegendeZones));
    piles_[col] = new QStackedWidget(this);
    for (int k : {col + 1, col + 3}) {
      auto* l = new QListWidget(this);
      l->setObjectName(N("List") + QString::number(k));
      // Only List2, the zones, holds a single choice; in the other three each click toggles a row
      // on its own.
      l->setSelectionMode(k == 2 ? QAbstractItemView::SingleSelection : QAbstractItemView::MultiSelection);
      // The rows the user selects or unselects, by the mouse or the keyboard
      // (arrows, Space) alike, are those the commands take.
      connect(l, &QListWidget::itemSelectionChanged, this, [this, k, l] {
        // Qt only says that the selection changed, not where, so each row is compared with the
        // controller's state and the differing ones are sent as clicks. In List2, going from row 1
        // to row 3 makes both rows differ, but only row 3 is sent: the unselected row merely
        // follows from the new choice, and a click on it would name the old zone.
        liaison_.signaler([&] {
          for (int i = 0; i < l->count(); ++i) {
            const bool vu = l->item(i)->isSelected();
            if (vu != c_.selectionne(k, i) && (vu || k != 2)) c_.cliquerListe(k, i);
          }
        });
        montrerListes();
      });
      // The array is indexed by the list's own number, 1 to 4, so slot 0 stays null.
      listes_[k] = l;
      piles_[col]->addWidget(l);
    }
    v->addWidget(piles_[col]);
    if (col == 1) v->addWidget(w(tarifs::majtar::kToutesSpecialites));
    colonnes->addLayout(v);
  }

  // The tabs, each with its "Tarifs" frame and its buttons.
  onglets_ = new QTabWidget(this);
  onglets_->setObjectName(QStringLiteral("SSTab1"));
  // Builds one tab from widgets the link already owns: labelled boxes first, then the unlabelled
  // controls, then a row of buttons under the frame. cadre must name a QGroupBox. The order of the
  // calls to page fixes the tab numbers (0 insurance, 1 travel, 2 personal) that the controller
  // uses too.
  auto page = [&](const char* titre, const char* cadre, const QList<std::pair<QString, QString>>& boites,
                  std::initializer_list<const char*> autres, std::initializer_list<const char*> boutons) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* g = qobject_cast<QGroupBox*>(w(cadre));
    auto* f = new QFormLayout(g);
    for (const auto& [nom, libelle] : boites) f->addRow(libelle, liaison_.widget(nom));
    for (const char* a : autres) f->addRow(w(a));
    v->addWidget(g);
    auto* b = new QHBoxLayout;
    for (const char* n : boutons) b->addWidget(w(n));
    v->addLayout(b);
    // The title is decoded as UTF-8 because "Déplacement" has an accent.
    onglets_->addTab(p, QString::fromUtf8(titre));
  };
  page("Tarifs SS", "Frame1",
       {{N(tarifs::majtar::kPrestation), QStringLiteral("Prestation :")},
        {N(tarifs::majtar::kTarifConvention), QStringLiteral("Tarif convention :")},
        {N(tarifs::majtar::kMajorationNuit), QStringLiteral("Majoration de nuit:")},
        {N(tarifs::majtar::kMajorationDJF), QStringLiteral("Majoration DJF:")},
        {N(tarifs::majtar::kTarifAutorite), QStringLiteral("Tarif d'Autorité Non Conventionné :")}},
       {}, {tarifs::majtar::kLireTarifSS, tarifs::majtar::kMajTarifSS, tarifs::majtar::kSupprimerTarifSS, tarifs::majtar::kAnnulerTarifSS});
  // In mode 0 only, a wrapped label with the controller's text goes below the buttons of tab 0.
  if (c_.mode() == 0) {
    auto* effet = new QLabel(c_.effetTarifsSS());
    effet->setObjectName(QStringLiteral("effet"));
    effet->setWordWrap(true);
    onglets_->widget(0)->layout()->addWidget(effet);
  }
  QList<std::pair<QString, QString>> deplacement;
  const char* const libelles[] = {"IK :", "IKM :", "IKS :", "ID :", "IF :", "IFA :"};
  // The position in libelles is also the index of the box in the model: i = 3 ties "ID :" to
  // element 3 of kTarifsDeplacement. Both must keep the same order.
  for (int i = 0; i < 6; ++i) deplacement.append({Indice(tarifs::majtar::kTarifsDeplacement, i), QString::fromLatin1(libelles[i])});
  page("Déplacement", "Frame2", deplacement, {}, {tarifs::majtar::kLireDeplacement, tarifs::majtar::kMajDeplacement, tarifs::majtar::kSupprimerDeplacement, tarifs::majtar::kAnnulerDeplacement});
  page("Tarifs personnels", "Frame3",
       {{N(tarifs::majtar::kPrestationSaisie), QStringLiteral("Prestation saisie :")},
        {N(tarifs::majtar::kActeNormalise), QStringLiteral("Acte normalisé :")},
        {N(tarifs::majtar::kActeEquivalent), QStringLiteral("Acte équivalent :")},
        {N(tarifs::majtar::kPrixPersonnel), QStringLiteral("Prix personnel :")},
        {N(tarifs::majtar::kCoefficient), QStringLiteral("CP :")},
        {N(tarifs::majtar::kQuantite), QStringLiteral("QD :")},
        {N(tarifs::majtar::kAncienPrix), QStringLiteral("Ancien Prix :")},
        {N(tarifs::majtar::kAncienPrixJusquau), QStringLiteral("Jusqu'au  :")}},
       {tarifs::majtar::kCoefficientAutorise, tarifs::majtar::kDesactiveDansListe, tarifs::majtar::kOuvrirListeActes, tarifs::majtar::kListeActesPersonnels}, {tarifs::majtar::kLirePersonnel, tarifs::majtar::kMajPersonnel, tarifs::majtar::kSupprimerPersonnel, tarifs::majtar::kAnnulerPersonnel});
  // A tab chosen by a click or by the keyboard.
  connect(onglets_, &QTabWidget::currentChanged, this, [this](int i) {
    // Qt gives -1 when no tab is current. The second test stops the echo when the code itself
    // brings the window to the controller's tab, as setCurrentIndex does below. The connection is
    // made after the pages are added because adding the first tab already emits this signal.
    if (i < 0 || i == c_.onglet()) return;
    liaison_.signaler([&] { c_.choisirOnglet(i); });
    montrerListes();
  });

  auto* dates = new QGroupBox(QStringLiteral("Dates"), this);
  auto* fd = new QFormLayout(dates);
  fd->addRow(QStringLiteral("Début de Validité :"), w(tarifs::majtar::kDebutValidite));
  fd->addRow(QStringLiteral("Fin de Validité :"), w(tarifs::majtar::kFinValidite));
  auto* histoire = new QHBoxLayout;
  histoire->addWidget(w(tarifs::majtar::kSuivant));
  histoire->addWidget(w(tarifs::majtar::kPrecedent));

  auto* racine = new QVBoxLayout(this);
  auto* haut = new QHBoxLayout;
  auto* gauche = new QVBoxLayout;
  gauche->addLayout(colonnes);
  gauche->addWidget(w(tarifs::majtar::kEtat));
  gauche->addLayout(histoire);
  gauche->addWidget(dates);
  haut->addLayout(gauche);
  haut->addWidget(onglets_);
  racine->addLayout(haut);

  // Set before charger, so that a list change announced during loading already reaches the
  // widgets.
  c_.listesChangees = [this] { montrerListes(); };
  liaison_.signaler([&] { c_.charger(); });
  // Tabs are hidden, not removed, so their numbers stay those of the controller.
  for (int i = 0; i < 3; ++i) onglets_->setTabVisible(i, c_.ongletVisible(i));
  onglets_->setCurrentIndex(c_.onglet());
  // The "Dates" frame is not the personal tariffs'.
  dates->setVisible(c_.mode() == 0);
  // Tabs 0 and 1 show the dates, tab 2 does not. This is connected after the first tab is chosen,
  // so the opening state comes from the mode alone.
  connect(onglets_, &QTabWidget::currentChanged, dates, [dates](int i) { dates->setVisible(i < 2); });
  montrerListes();

  // Place (twips), kept on the screen.
  const QRect ecran = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // The INI holds twips, 15 to a pixel: a stored top of 1500 gives 100 pixels.
  int haut_ = static_cast<int>(LireEntier(ctx.fichierinilocal, "majtar", "top", 0)) / kTwipsParPixel;
  int gauche_ = static_cast<int>(LireEntier(ctx.fichierinilocal, "majtar", "left", 0)) / kTwipsParPixel;
  // A place outside the range goes back to 0 rather than to the nearest edge: 15000 twips are 1000
  // pixels, which on a height of 768 become 0.
  if (haut_ > ecran.height() || haut_ < 0) haut_ = 0;
  if (gauche_ > ecran.width() || gauche_ < 0) gauche_ = 0;
  move(gauche_, haut_);

  // Gives the controller a tick twice a second for as long as the window is open.
  timer_ = new QTimer(this);
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, [this] { liaison_.signaler([&] { c_.tic(); }); });
  timer_->start();
  (void)m;
}

// Redraws the four lists and the two stacks from the controller. It changes nothing in the
// controller, so it can be called after any action.
void FenetreMajtar::montrerListes() {
  tarifs::ModeleMajtar& m = c_.modele();
  for (int k = 1; k <= 4; ++k) {
    QListWidget* l = listes_[k];
    const EtatControle& e = m.c(N("List") + QString::number(k));
    // Without the blocker, setSelected below would emit itemSelectionChanged and come back to the
    // controller as clicks of the user.
    const QSignalBlocker bloque(l);
    QStringList actuels;
    for (int i = 0; i < l->count(); ++i) actuels << l->item(i)->text();
    // The rows are replaced only when their texts differ; refilling each time would lose the
    // scroll position and the current row.
    if (actuels != e.elements) {
      l->clear();
      l->addItems(e.elements);
    }
    for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(c_.selectionne(k, i));
    // The keyboard goes on from the speciality last clicked and the zone chosen.
    if (k <= 2 && e.index >= 0) l->setCurrentRow(e.index, QItemSelectionModel::NoUpdate);
    l->setEnabled(e.actif);
  }
  for (int col = 0; col < 2; ++col) {
    const int devant = c_.devant(col);
    // devant gives a list number, which must be one of the two lists stacked in this column. The
    // whole stack is hidden when the model hides its front list.
    piles_[col]->setCurrentWidget(listes_[devant]);
    piles_[col]->setVisible(m.c(N("List") + QString::number(devant)).visible);
  }
}

// Accepting and rejecting the dialog both end here. ferme_ is set before anything else, so a
// second call, even one made while fermer runs, goes straight to QDialog::done. The timer stops
// before fermer, so that no tick reaches a closed controller.
void FenetreMajtar::done(int r) {
  if (!ferme_) {
    ferme_ = true;
    timer_->stop();
    liaison_.signaler([&] { c_.fermer(); });
    // The place of a minimized or maximized window is not one to reopen at, so the stored one is
    // kept. Otherwise pixels become twips again: 100 is written as 1500, which the constructor
    // reads back as 100.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
      EcrireTexte(ctx_.fichierinilocal, "majtar", "top", QString::number(y() * kTwipsParPixel));
      EcrireTexte(ctx_.fichierinilocal, "majtar", "left", QString::number(x() * kTwipsParPixel));
    }
  }
  QDialog::done(r);
}

void AfficherMajtar(ContexteApplication& ctx, int mode, QWidget* proprietaire) {
  // The window lives on the stack: exec returns once done has run, and the window and its
  // controller are destroyed on leaving the function.
  FenetreMajtar f(ctx, mode, proprietaire);
  f.exec();
}

}  // namespace velorand::settings
