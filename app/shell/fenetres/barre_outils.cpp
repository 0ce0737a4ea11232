/*
 * Builds the main window's two toolbars, small and large, and its status bar. Both toolbars come
 * from one table whose keys link everything: a click passes the key to the caller's function,
 * buttons are enabled by key, and the saved arrangement is a list of keys. Showing a toolbar
 * applies the arrangement kept in the settings, and saving takes it from the visible one. The
 * status bar holds a message pane that grows with its text, and a date and a time refreshed by a
 * timer.
 */
#include "shell/fenetres/barre_outils.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace velorand::shell {

// A row with a null key is a separator. Keys have to be unique and differ from "-", which marks a
// separator in the saved arrangement. Adding or renaming a key makes arrangements saved earlier
// incomplete, so they are ignored and the order of this table shows again. The list is built once,
// and the reference stays valid for the whole run.
const QList<BoutonBarre>& BoutonsBarreOutils() {
  static const QList<BoutonBarre> boutons{
      {nullptr, "", "", "", 0},
      {"vital", "Lire v.", "Lire carte Vitale (patient)", "Lire carte patient", 24},
      {"cps", "Lire cps", "Lire C.P.S.", "Lire carte C.P.S.", 26},
      {"detail", "Détail", "Afficher la saisie détaillée", "Saisie détaillée", 8},
      {"enregistrer", "Enregis.", "Enregistrer", "Enregistrer", 9},
      {nullptr, "", "", "", 0},
      {"nouvelle", "Nouvel.", "Nouvelle feuille", "Nouvelle feuille", 14},
      {"patient", "Patients", "", "Choisir patient", 20},
      {nullptr, "", "", "", 0},
      {"copier", "Copier", "Copier", "Copier", 3},
      {"couper", "Couper", "Couper", "Couper", 5},
      {"coller", "Coller", "Coller", "Coller", 4},
      {nullptr, "", "", "", 0},
      {"recopier-A", "Recop.", "Recopier prestation aujourd'hui", "Recopier prestation aujourd'hui", 16},
      {"recopier-L", "Recop.", "Recopier prestation le lendemain", "Recopier prestation le lendemain", 15},
      {nullptr, "", "", "", 0},
      {"lots", "Lots", "Préparation des F.S.E", "Préparation des F.S.E", 13},
      {"depart", "Départ", "Corbeille de départ", "Corbeille de départ", 7},
      {"envoyer", "Envoi", "Transmettre maintenant", "Transmettre maintenant", 10},
      {"arrivee", "Arrivée", "Corbeille d'arrivée", "Corbeille arrivée", 2},
      {"erreur", "Erreur", "Erreur de traitement", "Erreur de traitement", 11},
      {nullptr, "", "", "", 0},
      {"reglement", "Réglem.", "Réglements feuille", "Réglement feuille", 18},
      {nullptr, "", "", "", 0},
      {"orvomed", "Orvomed", "Dossiers", "Dossiers", 23},
      {"lb2035", "Lb2035", "Lb2035", "Lb2035", 1},
      {nullptr, "", "", "", 0},
      {"quitter", "Quitter", "Quitter", "Quitter", 17},
      {nullptr, "", "", "", 0},
      {"CB", "Carte b.", "Carte Bancaire", "Carte bancaire", 21},
  };
  return boutons;
}

namespace {

// The pictures of the image lists, by image number.
QIcon image(int numero) {
  // The icons come from the application's style, so a QApplication has to exist before the
  // toolbars are built.
  QStyle* s = QApplication::style();
  switch (numero) {
    case 24: return s->standardIcon(QStyle::SP_DriveHDIcon);
    case 26: return s->standardIcon(QStyle::SP_DriveFDIcon);
    case 8: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 9: return s->standardIcon(QStyle::SP_DialogSaveButton);
    case 14: return s->standardIcon(QStyle::SP_FileIcon);
    case 20: return s->standardIcon(QStyle::SP_DirHomeIcon);
    case 3: return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case 5: return s->standardIcon(QStyle::SP_TrashIcon);
    case 4: return s->standardIcon(QStyle::SP_DialogApplyButton);
    case 16: return s->standardIcon(QStyle::SP_ArrowRight);
    case 15: return s->standardIcon(QStyle::SP_ArrowForward);
    case 13: return s->standardIcon(QStyle::SP_FileDialogListView);
    case 7: return s->standardIcon(QStyle::SP_ArrowUp);
    case 10: return s->standardIcon(QStyle::SP_MediaPlay);
    case 2: return s->standardIcon(QStyle::SP_ArrowDown);
    case 11: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case 18: return s->standardIcon(QStyle::SP_DialogYesButton);
    case 23: return s->standardIcon(QStyle::SP_DirOpenIcon);
    case 1: return s->standardIcon(QStyle::SP_FileDialogInfoView);
    case 17: return s->standardIcon(QStyle::SP_DialogCloseButton);
    case 21: return s->standardIcon(QStyle::SP_DialogOkButton);
    // A number without a case still gets a picture, the same plain file as number 14.
    default: return s->standardIcon(QStyle::SP_FileIcon);
  }
}

// One settings key serves both toolbars, so an order saved from one is applied to the other as
// well.
const QString kDisposition = QStringLiteral("Toolbar/0");

}  // namespace

// Both toolbars start hidden and belong to the window; barres_ keeps plain pointers, which must
// not be used once the window is gone.
BarresOutils::BarresOutils(QMainWindow* fenetre, std::function<void(const QString&)> clic) {
  for (int i = 0; i < 2; ++i) {
    auto* b = new QToolBar(fenetre);
    b->setObjectName(QStringLiteral("tbToolBar%1").arg(i));
    b->setMovable(false);
    b->setIconSize(i == 0 ? QSize(16, 16) : QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const BoutonBarre& d : BoutonsBarreOutils()) {
      if (!d.cle) {
        b->addSeparator();
        continue;
      }
      const QString cle = QString::fromLatin1(d.cle);
      QAction* a = b->addAction(image(d.image), QString());
      a->setObjectName(cle);
      a->setData(cle);
      const QString bulle = QString::fromUtf8(i == 0 ? d.bullepetite : d.bulleGrande);
      a->setToolTip(bulle);
      // The description shows only as the large toolbar's caption.
      a->setIconText(QString());
      // The lambda holds its own copies of the function and the key, so it does not depend on the
      // constructor's arguments. With b as context, the connection ends with the toolbar.
      QObject::connect(a, &QAction::triggered, b, [clic, cle] { clic(cle); });
    }
    fenetre->addToolBar(Qt::TopToolBarArea, b);
    b->hide();
    barres_[i] = b;
  }
}

// Null when no button has this key. Separators carry no data, so an empty key would find the first
// separator rather than nothing.
QAction* BarresOutils::bouton(int i, const QString& cle) const {
  for (QAction* a : barres_[i]->actions())
    if (a->data().toString() == cle) return a;
  return nullptr;
}

// Changes the hidden toolbar too, so that switching toolbars keeps the same buttons available. An
// unknown key is ignored.
void BarresOutils::activerBouton(const QString& cle, bool actif) {
  for (int i = 0; i < 2; ++i)
    if (QAction* a = bouton(i, cle)) a->setEnabled(actif);
}

void BarresOutils::cacher() {
  barres_[0]->hide();
  barres_[1]->hide();
}

// Leaves the other toolbar as it is: call cacher() first when only one should be seen. The texte
// choice counts for the large toolbar alone.
void BarresOutils::montrer(int i, bool texte, QSettings& registre) {
  QToolBar* b = barres_[i];
  if (i == 1) {
    // By key: a restored arrangement no longer follows the table's order.
    for (QAction* a : b->actions()) {
      QString legende;
      if (texte && !a->isSeparator())
        for (const BoutonBarre& d : BoutonsBarreOutils())
          if (d.cle && a->data().toString() == QLatin1String(d.cle)) legende = QString::fromUtf8(d.description);
      // Also clears the captions of an earlier showing when texte is false.
      a->setIconText(legende);
    }
    b->setToolButtonStyle(texte ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  }
  restaurerDisposition(i, registre);
  b->show();
  b->update();
}

// The arrangement is the order of the button keys; both toolbars share it.
void BarresOutils::restaurerDisposition(int i, QSettings& registre) {
  // With nothing saved, the toolbar keeps the order it has.
  const QStringList ordre = registre.value(kDisposition).toStringList();
  if (ordre.isEmpty()) return;
  QToolBar* b = barres_[i];
  QList<QAction*> actions = b->actions();
  QList<QAction*> rangees;
  for (const QString& cle : ordre) {
    if (cle == QLatin1String("-")) continue;
    // The contains() test keeps a key that was saved twice from counting as two buttons in the
    // check below.
    for (QAction* a : actions)
      if (!a->isSeparator() && a->data().toString() == cle && !rangees.contains(a)) rangees.append(a);
  }
  // Only a complete arrangement of the same buttons is applied.
  int boutons = 0;
  for (QAction* a : actions)
    if (!a->isSeparator()) ++boutons;
  if (rangees.size() != boutons) return;
  QList<QAction*> nouvelles;
  int k = 0;
  for (const QString& cle : ordre) {
    if (cle == QLatin1String("-")) nouvelles.append(nullptr);
    else nouvelles.append(rangees.at(k++));
  }
  // Only detaches the actions: the toolbar still owns them, so the same buttons return with their
  // connections, captions and enabled state.
  for (QAction* a : actions) b->removeAction(a);
  // New separators are made below; without this the old ones would pile up, unseen, at each
  // showing.
  for (QAction* a : actions)
    if (a->isSeparator()) delete a;
  for (QAction* a : nouvelles) {
    if (a) b->addAction(a);
    else b->addSeparator();
  }
}

void BarresOutils::enregistrerDisposition(QSettings& registre) const {
  for (QToolBar* b : barres_) {
    // A hidden toolbar would overwrite the order of the shown one under the shared key.
    // isVisible() is also false while the window itself is hidden, so this has to be called before
    // the window closes, or nothing is saved.
    if (!b->isVisible()) continue;
    QStringList ordre;
    for (QAction* a : b->actions()) ordre.append(a->isSeparator() ? QStringLiteral("-") : a->data().toString());
    registre.setValue(kDisposition, ordre);
  }
  registre.sync();
}

// Switches the toolbars as a whole and leaves each button's own state alone, so what
// activerBouton() disabled is still disabled afterwards.
void BarresOutils::activer(bool actif) {
  barres_[0]->setEnabled(actif);
  barres_[1]->setEnabled(actif);
}

// The label becomes the parent, which destroys this object with it and lets annoncer() find it as
// a child. The filter itself is installed by the caller.
HauteurTexte::HauteurTexte(QLabel* l) : QObject(l), l_(l) {}

// Acts on the resize but does not consume it: the label still receives the event.
bool HauteurTexte::eventFilter(QObject* o, QEvent* e) {
  if (o == l_ && e->type() == QEvent::Resize) ajuster();
  return QObject::eventFilter(o, e);
}

void HauteurTexte::ajuster() {
  const int voulue = l_->heightForWidth(l_->width());
  // heightForWidth() gives -1 for a text that does not wrap, hence the test above 0. The
  // comparison ends the loop: a new minimum height resizes the label and leads back here, where
  // the two heights are then equal.
  if (voulue > 0 && voulue != l_->minimumHeight()) l_->setMinimumHeight(voulue);
}

BarreEtat::BarreEtat(QMainWindow* fenetre) : barre_(fenetre->statusBar()) {
  barre_->setObjectName(QStringLiteral("sbStatusBar"));
  for (int i = 0; i < 3; ++i) {
    panneaux_[i] = new QLabel(barre_);
    // The message pane takes all the free width; the date and the time are permanent widgets, kept
    // at the right and not covered by temporary messages.
    if (i == 0) barre_->addWidget(panneaux_[i], 1);
    else barre_->addPermanentWidget(panneaux_[i]);
  }
  panneaux_[0]->setText(QStringLiteral("État"));
  // A long line wraps in its own pane, which grows as high as it needs,
  // rather than pushing the date and the time off or under it.
  panneaux_[0]->setWordWrap(true);
  // Ignored makes the layout disregard the text's own width, so a long message cannot force the
  // window wider.
  panneaux_[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  panneaux_[0]->installEventFilter(new HauteurTexte(panneaux_[0]));
  horloge_ = new QTimer(barre_);
  horloge_->setInterval(1000);
  // The lambda uses this object, so it must stay in place for as long as the status bar and its
  // timer live.
  QObject::connect(horloge_, &QTimer::timeout, barre_, [this] { rafraichir(); });
  // Fills the date and the time at once instead of leaving them blank for the first second.
  rafraichir();
  horloge_->start();
}

// The pane number has to be 0, 1 or 2; it is not checked.
QString BarreEtat::texte(int panneau) const { return panneaux_[panneau]->text(); }

void BarreEtat::annoncer(const QString& texte) {
  panneaux_[0]->setText(texte.isEmpty() ? QStringLiteral("État") : texte);
  // A new text may need another height at an unchanged width, where no resize event would come, so
  // the height is worked out here directly.
  if (auto* h = panneaux_[0]->findChild<HauteurTexte*>()) h->ajuster();
}

// Runs each second although only minutes show, so a new minute or day appears about a second late
// at most.
void BarreEtat::rafraichir() {
  const QDateTime maintenant = QDateTime::currentDateTime();
  panneaux_[1]->setText(maintenant.toString(QStringLiteral("dd/MM/yyyy")));
  panneaux_[2]->setText(maintenant.toString(QStringLiteral("HH:mm")));
}

}  // namespace velorand::shell
