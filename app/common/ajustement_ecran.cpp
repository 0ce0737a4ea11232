#include "common/ajustement_ecran.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velorand {

namespace {

const QString kDefilement = QStringLiteral("defilementEcran");

QRect ZoneLibre(const QWidget* fenetre) {
  const QScreen* ecran = fenetre->screen();
  if (!ecran) ecran = QGuiApplication::primaryScreen();
  return ecran ? ecran->availableGeometry() : QRect();
}

// What the window manager's frame takes around the window; before the first
// show it is not known yet, so a title bar's worth is kept free.
QSize Cadre(const QWidget* fenetre) {
  const QSize cadre = (fenetre->frameGeometry().size() - fenetre->size()).expandedTo(QSize(0, 0));
  if (fenetre->windowFlags() & Qt::FramelessWindowHint) return cadre;
  return cadre.expandedTo(QSize(8, 32));
}

// The smallest the window can be made without cutting anything off.
QSize Minimum(const QWidget* fenetre) {
  QSize minimum = fenetre->minimumSize();
  if (fenetre->layout()) return minimum.expandedTo(fenetre->minimumSizeHint());
  // Controls at fixed places: all of them must stay in view.
  const QRect enfants = fenetre->childrenRect();
  if (enfants.isValid()) minimum = minimum.expandedTo(QSize(enfants.right() + 1, enfants.bottom() + 1));
  return minimum;
}

// Qt's own dialogs lay themselves out again when shown: they are only resized.
bool Enveloppable(const QWidget* fenetre) {
  if (qobject_cast<const QMainWindow*>(fenetre)) return false;
  return !QByteArray(fenetre->metaObject()->className()).startsWith('Q');
}

// The row of buttons closing a window laid out top to bottom (OK, Annuler...),
// taken out of its layout with the buttons it holds; null when there is none.
QLayoutItem* PrendreRangeeBoutons(QLayout* mise, QList<QWidget*>& boutons) {
  auto* boite = qobject_cast<QBoxLayout*>(mise);
  if (!boite || boite->direction() != QBoxLayout::TopToBottom || boite->count() < 2) return nullptr;
  QLayoutItem* derniere = boite->itemAt(boite->count() - 1);
  if (auto* b = qobject_cast<QDialogButtonBox*>(derniere->widget())) {
    boutons << b;
  } else if (QLayout* rangee = derniere->layout()) {
    for (int i = 0; i < rangee->count(); ++i) {
      QLayoutItem* element = rangee->itemAt(i);
      if (element->spacerItem()) continue;
      if (!qobject_cast<QAbstractButton*>(element->widget())) return nullptr;
      boutons << element->widget();
    }
  }
  if (boutons.isEmpty()) return nullptr;
  return boite->takeAt(boite->count() - 1);
}

// Moves the window's content, its layout and its placed controls, into a
// scroll area; a closing row of buttons stays below it, always in view.
void Envelopper(QWidget* fenetre) {
  const QSize ancienne = fenetre->size();
  auto* contenu = new QWidget;
  contenu->setObjectName(QStringLiteral("contenuEcran"));
  QLayout* mise = fenetre->layout();
  QList<QWidget*> boutons;
  QLayoutItem* rangee = PrendreRangeeBoutons(mise, boutons);
  // The layout goes with the controls it manages.
  if (mise) contenu->setLayout(mise);
  for (QWidget* enfant : fenetre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (enfant->isWindow() || boutons.contains(enfant)) continue;
    const QRect place = enfant->geometry();
    enfant->setParent(contenu);
    enfant->setGeometry(place);
  }
  // Placed controls keep the area they were laid out in.
  if (!mise) contenu->setMinimumSize(ancienne);
  auto* defilement = new QScrollArea(fenetre);
  defilement->setObjectName(kDefilement);
  defilement->setFrameShape(QFrame::NoFrame);
  defilement->setWidgetResizable(true);
  defilement->setWidget(contenu);
  auto* nouvelle = new QVBoxLayout(fenetre);
  nouvelle->setContentsMargins(0, 0, 0, 0);
  nouvelle->addWidget(defilement);
  if (rangee) {
    if (QLayout* l = rangee->layout()) {
      l->setContentsMargins(8, 4, 8, 8);
      nouvelle->addLayout(l);
    } else {
      nouvelle->addWidget(rangee->widget());
      delete rangee;
    }
  }
  fenetre->setMinimumSize(nouvelle->totalMinimumSize());
  // Room for the vertical scroll bar beside the content.
  fenetre->resize(ancienne.width() + defilement->verticalScrollBar()->sizeHint().width(), ancienne.height());
}

class FiltreAjustement : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* objet, QEvent* evenement) override {
    if (evenement->type() == QEvent::Show && !evenement->spontaneous() && objet->isWidgetType() &&
        static_cast<QWidget*>(objet)->isWindow())
      AjusterAEcran(static_cast<QWidget*>(objet));
    return false;
  }
};

}  // namespace

void AjusterAEcran(QWidget* fenetre) {
  if (!fenetre || !fenetre->isWindow()) return;
  const Qt::WindowType genre = fenetre->windowType();
  if (genre != Qt::Window && genre != Qt::Dialog && genre != Qt::Tool && genre != Qt::Sheet) return;
  if (fenetre->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QRect zone = ZoneLibre(fenetre);
  if (!zone.isValid()) return;
  const QSize cadre = Cadre(fenetre);
  const QSize place = (zone.size() - cadre).expandedTo(QSize(100, 100));
  const bool enveloppee = fenetre->findChild<QScrollArea*>(kDefilement, Qt::FindDirectChildrenOnly) != nullptr;
  if (fenetre->width() > place.width() || fenetre->height() > place.height()) {
    const QSize minimum = Minimum(fenetre);
    if (!enveloppee && (minimum.width() > place.width() || minimum.height() > place.height()) && Enveloppable(fenetre))
      Envelopper(fenetre);
    fenetre->resize(fenetre->size().boundedTo(place));
  }
  // A place read from the settings may push the window past the right or
  // bottom edge: it comes back just enough to show whole.
  if (fenetre->testAttribute(Qt::WA_Moved)) {
    int x = fenetre->x(), y = fenetre->y();
    if (x + fenetre->width() + cadre.width() > zone.right() + 1)
      x = std::max(zone.left(), zone.right() + 1 - fenetre->width() - cadre.width());
    if (y + fenetre->height() + cadre.height() > zone.bottom() + 1)
      y = std::max(zone.top(), zone.bottom() + 1 - fenetre->height() - cadre.height());
    // Nor above or left of it: the title bar stays within reach.
    x = std::max(x, zone.left());
    y = std::max(y, zone.top());
    if (x != fenetre->x() || y != fenetre->y()) fenetre->move(x, y);
  }
}

void InstallerAjustementEcran() {
  static QPointer<FiltreAjustement> filtre;
  if (filtre || !qApp) return;
  filtre = new FiltreAjustement(qApp);
  qApp->installEventFilter(filtre);
}

QPoint PlaceSurEcran(int gauche, int haut) {
  const QScreen* ecran = QGuiApplication::primaryScreen();
  const QRect zone = ecran ? ecran->geometry() : QRect(0, 0, 1920, 1080);
  return {gauche > zone.width() ? 0 : gauche, haut > zone.height() ? 0 : haut};
}

}  // namespace velorand
