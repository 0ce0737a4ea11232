#include "common/ajustement_ecran.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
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
// A window the program builds on a plain dialog or widget is the program's.
bool Enveloppable(const QWidget* fenetre) {
  if (qobject_cast<const QMainWindow*>(fenetre)) return false;
  const QByteArray classe = fenetre->metaObject()->className();
  return !classe.startsWith('Q') || classe == "QDialog" || classe == "QWidget";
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

// The room a control's caption needs across, in its font; 0 for a control
// this does not measure.
int LargeurLegende(const QWidget* w, const QFont& police) {
  QString texte;
  int autour = 0;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    if (!b->icon().isNull()) return 0;
    texte = b->text();
    QStyle* s = b->style();
    if (qobject_cast<const QCheckBox*>(b))
      autour = s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) + s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    else if (qobject_cast<const QRadioButton*>(b))
      autour = s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
               s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    else if (qobject_cast<const QPushButton*>(b))
      autour = 6;
    else
      return 0;
  } else if (auto* l = qobject_cast<const QLabel*>(w)) {
    if (l->wordWrap() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())) return 0;
    texte = l->text();
    autour = 2 * l->margin() + std::max(0, l->indent()) + (l->width() - l->contentsRect().width());
  } else {
    return 0;
  }
  texte.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  texte.remove(u'&');
  if (texte.trimmed().isEmpty()) return 0;
  const QFontMetrics fm(police);
  int largeur = 0;
  for (const QString& ligne : texte.split(u'\n')) largeur = std::max(largeur, fm.horizontalAdvance(ligne));
  return largeur + autour;
}

// The height a wrapped label takes at its width, in a font (the label's own
// measure, the font lent for it).
int HauteurLegende(QLabel* l, const QFont& police) {
  const QFont avant = l->font();
  const bool meme = avant == police;
  if (!meme) l->setFont(police);
  const int h = l->heightForWidth(l->width());
  if (!meme) l->setFont(avant);
  return h;
}

// Whether a layout (or one inside it) places the widget.
bool Place(const QLayout* mise, const QWidget* w) {
  if (!mise) return false;
  for (int i = 0; i < mise->count(); ++i) {
    QLayoutItem* e = mise->itemAt(i);
    if (e->widget() == w || Place(e->layout(), w)) return true;
  }
  return false;
}

// The rectangle `voulu` (from the widget's own top left) cut where another
// visible control of the parent begins, on the right and below.
QRect Libre(const QWidget* w, QRect voulu) {
  const QWidget* parent = w->parentWidget();
  voulu = voulu.intersected(parent->contentsRect().united(w->geometry()));
  for (const QWidget* autre : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (autre == w || !autre->isVisibleTo(parent) || !autre->geometry().intersects(voulu) || autre->geometry().intersects(w->geometry()))
      continue;
    if (autre->x() > w->geometry().right()) voulu.setRight(std::min(voulu.right(), autre->x() - 1));
    else if (autre->y() > w->geometry().bottom()) voulu.setBottom(std::min(voulu.bottom(), autre->y() - 1));
  }
  return voulu.united(w->geometry());
}

// A caption wider than its control (controls placed in twips for a smaller
// font than this desktop's): the room free on its right, then below, taken;
// then the control's font made smaller until it fits, not below a readable
// size, and a check box's caption put on two lines when that fits. Never
// made larger again.
void AjusterLegende(QWidget* w) {
  // Lending a font to measure raises events of its own: one control at a time.
  static bool enCours = false;
  if (enCours) return;
  enCours = true;
  const auto fin = qScopeGuard([] { enCours = false; });
  constexpr int kPlusPetite = 8;
  if (w->width() <= 1 || w->isWindow()) return;
  // Qt's own boxes size their captions themselves (a message box wraps its
  // text to the screen): a minimum width given here would stop the wrap.
  if (!Enveloppable(w->window()) && !qobject_cast<QMainWindow*>(w->window())) return;
  QFont police = w->font();
  int taille = QFontInfo(police).pixelSize();
  auto* l = qobject_cast<QLabel*>(w);
  const bool enLignes = l && l->wordWrap() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()) &&
                        !l->text().trimmed().isEmpty();
  auto deborde = [&](const QFont& f) {
    if (enLignes) return HauteurLegende(l, f) > l->height() + 1;
    const int besoin = LargeurLegende(w, f);
    return besoin > 0 && besoin > w->width();
  };
  if (!deborde(police)) return;
  const bool placeLibre = w->parentWidget() && !Place(w->parentWidget()->layout(), w);
  // Placed by a layout: the layout gives it its caption's width.
  if (!placeLibre && !enLignes) {
    const int besoin = LargeurLegende(w, police);
    if (besoin > w->minimumWidth()) w->setMinimumWidth(besoin);
    return;
  }
  if (placeLibre && !enLignes) {
    const int besoin = LargeurLegende(w, police);
    const QRect voulu = Libre(w, QRect(w->pos(), QSize(std::max(besoin, w->width()), w->height())));
    if (voulu.width() > w->width()) w->resize(voulu.width(), w->height());
    if (!deborde(police)) return;
  }
  if (placeLibre && enLignes) {
    const QRect voulu = Libre(w, QRect(w->pos(), QSize(w->width(), HauteurLegende(l, police))));
    if (voulu.height() > w->height()) w->resize(w->width(), voulu.height());
    if (!deborde(police)) return;
  }
  // A wrapped label's lines may go one size smaller: it has no other room.
  const int plusPetite = enLignes ? kPlusPetite - 1 : kPlusPetite;
  while (taille > plusPetite && deborde(police)) police.setPixelSize(--taille);
  w->setFont(police);
  // A check box or option whose caption still does not fit: on two lines,
  // cut at the blank nearest its middle, when the room below holds them.
  auto* b = qobject_cast<QAbstractButton*>(w);
  if (!b || !placeLibre || !deborde(police) || b->text().contains(u'\n') ||
      !(qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)))
    return;
  const QString texte = b->text();
  qsizetype coupe = -1;
  for (qsizetype i = 0; i < texte.size(); ++i)
    if (texte[i] == u' ' && (coupe < 0 || std::abs(i - texte.size() / 2) < std::abs(coupe - texte.size() / 2))) coupe = i;
  if (coupe < 0) return;
  const QString deux = texte.left(coupe).trimmed() + u'\n' + texte.mid(coupe + 1).trimmed();
  const int hauteur = 2 * QFontMetrics(police).lineSpacing() + 2;
  const QRect voulu = Libre(w, QRect(w->pos(), QSize(w->width(), std::max(hauteur, w->height()))));
  if (voulu.height() < hauteur) return;
  b->setText(deux);
  if (deborde(police)) {
    b->setText(texte);
    return;
  }
  b->resize(w->width(), voulu.height());
}

// A grid's column narrower than its heading: widened to it.
void AjusterEntetes(QWidget* fenetre) {
  for (QTableView* t : fenetre->findChildren<QTableView*>()) {
    QHeaderView* h = t->horizontalHeader();
    if (!t->model() || !h) continue;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
      if (h->isSectionHidden(c) || h->sectionSize(c) <= 0) continue;
      const QString texte = t->model()->headerData(c, Qt::Horizontal).toString().trimmed();
      const int besoin = texte.isEmpty() ? 0 : h->fontMetrics().horizontalAdvance(texte) + 8;
      if (besoin > h->sectionSize(c)) h->resizeSection(c, besoin);
    }
  }
}

class FiltreAjustement : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* objet, QEvent* evenement) override {
    if (!objet->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(objet);
    const QEvent::Type t = evenement->type();
    if (t == QEvent::Show && !evenement->spontaneous() && w->isWindow()) {
      AjusterAEcran(w);
      AjusterEntetes(w);
      // The desktop's frame is known once it has framed the window: a title
      // bar put above the screen (a window placed at its top edge) comes down.
      // A maximized window is the desktop's to place; one brought down keeps
      // its bottom on the screen.
      QTimer::singleShot(250, w, [w] {
        const QRect zone = ZoneLibre(w);
        if (!zone.isValid() || !w->isVisible() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
            w->frameGeometry().top() >= zone.top())
          return;
        w->move(w->x(), w->y() + zone.top() - w->frameGeometry().top());
        const int depasse = w->frameGeometry().bottom() - zone.bottom();
        if (depasse > 0) w->resize(w->width(), std::max(w->minimumHeight(), w->height() - depasse));
      });
    }
    // A control shown, moved to another size or repainted after its caption
    // changed: its caption fitted to it.
    if ((t == QEvent::Show || t == QEvent::Resize || t == QEvent::Paint) && !w->isWindow() &&
        (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
      AjusterLegende(w);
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
