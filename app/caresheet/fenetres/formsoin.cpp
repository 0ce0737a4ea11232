/*
 * Turns the form's model into Qt widgets and carries input and state between the two. construire
 * makes a widget for each model control of a displayable kind and files it in w_ by name and in
 * noms_ by object, so both directions can be looked up. Input goes through Qt signals or
 * eventFilter to the model or the controller; the resulting state comes back through m_.change to
 * rafraichir, which rewrites the widget. While it writes, echo_ is raised so that the tab and
 * focus events it causes are not taken for input. After a layout by the controller, the widgets
 * are completed, then placed, then given their fonts.
 */
#include "caresheet/fenetres/formsoin.h"

#include "caresheet/fenetres/boite_actes.h"
#include "caresheet/fenetres/fenetres_prescription.h"
#include "caresheet/fenetres_dates/fenetres_dates.h"
#include "caresheet/edition_saisie.h"
#include "caresheet/parcours_actes.h"
#include "common/contexte.h"
#include "common/conventions_fenetres.h"
#include "common/erreur.h"
#include "common/formulaire/fenetres/liaison_qt.h"
#include "common/journal.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace velorand::caresheet {

namespace {

// The division drops the remainder: two pixels less one twip gives 1, and a length under one pixel
// gives 0. appliquerGeometrie therefore holds widths and heights to at least 1.
int px(int twips) { return twips / Formsoin::TwipsParPixel; }

// A colour as the settings hold it: red in the low byte.
QColor couleur(qint32 c) { return LiaisonQt::Couleur(c); }

// Combos whose text is typed as well as chosen: the form's row of conventions names them.
bool comboSaisi(const QString& nom) {
  // Without a row for the form the answer is false, and creer then makes every combo a plain pick
  // list.
  const ConventionsFenetre* c = ConventionsDe(QStringLiteral("Formsoin"));
  return c && NommeDans(c->combos, nom);
}

// A combo whose list is filled again just before it drops down.
class ComboDeroulant : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> avantDeroulement;
  void showPopup() override {
    // The hook runs before the base class, which shows the popup from the items present at that
    // moment.
    if (avantDeroulement) avantDeroulement();
    QComboBox::showPopup();
  }
};

// Mouse button as MouseDown numbers it (0: another one).
int boutonSouris(Qt::MouseButton b) {
  return b == Qt::LeftButton ? boutons::Gauche : b == Qt::RightButton ? boutons::Droit
                                             : b == Qt::MiddleButton ? boutons::Milieu : 0;
}

}  // namespace

// The event loop reaches the controller here: an error is reported by the
// error routine and the window goes on.
template <typename F>
void Formsoin::signaler(F&& f) {
  // Callers count on f having run when this returns: they capture locals by reference and read
  // them straight after. If f fails before assigning, such a local keeps its starting value, so
  // that value must be the right answer for an error.
  SignalerErreurs(c_.contexte(), {}, std::forward<F>(f));
}

// The first construire runs before m_.change is set; it calls rafraichir itself for each widget it
// makes. The hooks set below capture this, so each one needs its matching reset in the destructor.
Formsoin::Formsoin(ControleurFormsoin& controleur, QWidget* parent)
    : QWidget(parent), c_(controleur), m_(controleur.modele()) {
  setObjectName(QStringLiteral("Formsoin"));
  setWindowTitle(QStringLiteral("Feuille de soins"));
  setAutoFillBackground(true);
  setMinimumSize(px(LargeurMinFeuille), px(HauteurMinFeuille));
  construire();
  // The caret's blink, while the model's timer is enabled.
  curseur_ = new QTimer(this);
  curseur_->setObjectName(N(formsoin::kMinuterieCurseur));
  curseur_->setInterval(500);
  // The state is read again at each tick, and existe is asked first because the timer's control
  // may not be loaded in the model.
  connect(curseur_, &QTimer::timeout, this, [this] {
    if (m_.existe(N(formsoin::kMinuterieCurseur)) && m_.c(N(formsoin::kMinuterieCurseur)).actif)
      signaler([&] { c_.Timercurseur_Timer(); });
  });
  auto suivreMinuterie = [this] {
    const bool actif = m_.existe(N(formsoin::kMinuterieCurseur)) && m_.c(N(formsoin::kMinuterieCurseur)).actif;
    // Calling start() on a running QTimer begins its interval again, so repeated notices would
    // keep putting off the tick. Only a real change of state touches the timer.
    if (actif != curseur_->isActive()) actif ? curseur_->start() : curseur_->stop();
  };
  suivreMinuterie();
  // An empty name means that the set of controls may have changed, so construire compares it with
  // the widgets; any other name concerns one control. The timer control has no widget, so
  // rafraichir does nothing for it and suivreMinuterie does the work.
  m_.change = [this, suivreMinuterie](const QString& nom) {
    if (nom == QLatin1String(formsoin::kMinuterieCurseur)) suivreMinuterie();
    if (nom.isEmpty()) construire();
    else rafraichir(nom);
  };
  // curseurMasque_ holds the name of the one box whose caret is hidden, or is empty when the caret
  // shows. The box's dessin reads it at the next paint, so the name must be stored before update()
  // is asked for.
  c_.dessinerSaisiePresta = [this](const QString& nom, bool avecCurseur) {
    curseurMasque_ = avecCurseur ? QString() : nom;
    if (QWidget* b = w_.value(nom)) b->update();
  };
  c_.calendrierCopie = [this](DemandeCopie& demande, const QString& texteDateLigne) {
    FenetreCalendrier calendrier(c_.contexte(), demande, texteDateLigne, this);
    calendrier.exec();
  };
  // The position comes in twips from the top left corner of the main window and is turned into
  // screen pixels. A point above the screen is brought down to its edge: a y of -12 becomes 0. The
  // QPointer covers the case where the box is destroyed during the call to the picker.
  c_.afficheCalendrier = [this](const QString& nom, const QPoint& position) {
    auto* boite = qobject_cast<QLineEdit*>(w_.value(nom));
    if (!boite) return;
    QPoint ecran = window()->mapToGlobal(QPoint(0, 0)) + QPoint(px(position.x()), px(position.y()));
    ecran.setY(std::max(ecran.y(), 0));
    QPointer<QLineEdit> garde(boite);
    velorand::caresheet::AfficheCalendrier(c_.contexte(), boite, ecran);
    // The picker writes into the box: the model takes it as typed.
    if (garde && garde->text() != m_.c(nom).texte) m_.definirTexte(nom, garde->text());
  };
  // F7 and F8 reach the main window's shortcut as typed keys would: only
  // through an entry that is shown and enabled.
  c_.toucheFonction = [this](int numero) {
    // Any number other than 7 is taken as F8.
    const QKeySequence touche(numero == 7 ? Qt::Key_F7 : Qt::Key_F8);
    for (QAction* a : window()->findChildren<QAction*>())
      if (a->shortcut() == touche && a->isEnabled() && a->isVisible()) {
        a->trigger();
        return;
      }
  };
  // construire comes first because the two other steps walk w_: a control whose widget did not
  // exist yet would stay unplaced and keep the default font until the next layout.
  c_.miseEnPageFaite = [this] {
    construire();
    appliquerGeometrie();
    appliquerPolices();
  };
  // The form is not hidden, only its painting is held back: changes made in between appear
  // together when updates are allowed again.
  c_.formeVisible = [this](bool visible) { setUpdatesEnabled(visible); };
  c_.premierPlan = [this](const QString& nom) {
    if (QWidget* w = controle(nom)) w->raise();
  };
  // The target is the box the model says has the focus, whatever Qt's own focus is. Both events
  // pass through eventFilter like a real key, so the form's key rules apply. For 'a' the code is
  // 65, the same as Qt::Key_A; for 'é' it is 0 and the text alone carries the character.
  // processEvents lets waiting events run before the return, so other handlers may be entered
  // during this call.
  c_.envoyerTouche = [this](QChar t) {
    QWidget* cible = w_.value(m_.focus());
    if (!cible) return;
    // A printable ASCII character's key code is its upper-case code.
    const int code = t.unicode() < 128 ? t.toUpper().unicode() : 0;
    QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier, QString(t));
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, code, Qt::NoModifier, QString(t));
    QApplication::sendEvent(cible, &relache);
    QCoreApplication::processEvents();
  };
  c_.afficherRPPS = [this](SaisieRPPS& saisie) {
    FenetreRPPS d(saisie, c_.contexte().dialogues, this);
    return d.exec() == QDialog::Accepted;
  };
}

// The model and the controller outlive the window: they stop telling it.
Formsoin::~Formsoin() {
  m_.change = nullptr;
  c_.miseEnPageFaite = nullptr;
  c_.formeVisible = nullptr;
  c_.premierPlan = nullptr;
  c_.afficherRPPS = nullptr;
  c_.envoyerTouche = nullptr;
  c_.dessinerSaisiePresta = nullptr;
  c_.calendrierCopie = nullptr;
  c_.afficheCalendrier = nullptr;
  c_.toucheFonction = nullptr;
}

// Null when the parent has no widget yet. creer then gives up on the control, and construire tries
// it again on its next run.
QWidget* Formsoin::parentDe(const EtatControle& c) {
  if (c.parent == QLatin1String("Formsoin")) return this;
  return w_.value(c.parent);
}

// Makes the widget and its connections, but leaves filling it to rafraichir. A page is added to
// onglets_, so the tab control must come before its pages in the model's order. Null means that
// the kind has no widget or that the parent is not built.
QWidget* Formsoin::creer(const QString& nom) {
  const EtatControle& c = m_.c(nom);
  if (c.genre == GenreControle::Page) {
    auto* page = new QWidget;
    page->setObjectName(nom);
    // The filter is what catches the page's Resize events, on which its frames are placed again.
    page->installEventFilter(this);
    onglets_->addTab(page, c.legende);
    return page;
  }
  QWidget* parent = parentDe(c);
  if (!parent) return nullptr;
  QWidget* w = nullptr;
  switch (c.genre) {
    case GenreControle::Panneau: {
      auto* l = new QLabel(parent);
      l->setFrameShape(QFrame::Panel);
      l->setFrameShadow(QFrame::Raised);
      l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      l->setWordWrap(true);
      l->setAutoFillBackground(true);
      w = l;
      break;
    }
    case GenreControle::Cadre: w = new QGroupBox(parent); break;
    case GenreControle::Onglets: {
      onglets_ = new QTabWidget(parent);
      connect(onglets_, &QTabWidget::currentChanged, this, [this](int i) {
        // rafraichir also changes the current tab; without the echo_ test that change would be
        // written back to the model as a choice by the user.
        if (!echo_) signaler([&] { m_.definirIndex(N(formsoin::kOnglets), i); });
      });
      w = onglets_;
      break;
    }
    case GenreControle::Etiquette: {
      auto* l = new QLabel(parent);
      l->setWordWrap(true);
      w = l;
      break;
    }
    case GenreControle::Texte: {
      auto* e = new QLineEdit(parent);
      // A date box's right button opens the small calendar, not the edit menu.
      if (ControleurFormsoin::EstDateCalendrier(nom)) e->setContextMenuPolicy(Qt::NoContextMenu);
      // textEdited is sent for typing but not for setText, so the text rafraichir writes does not
      // come back as input.
      connect(e, &QLineEdit::textEdited, this, [this, nom](const QString& t) {
        signaler([&] { m_.definirTexte(nom, t); });
      });
      w = e;
      break;
    }
    case GenreControle::Case:
    case GenreControle::Case3D: {
      auto* b = new QCheckBox(parent);
      connect(b, &QCheckBox::clicked, this, [this, nom, b] {
        // Only a full check counts as 1; the partial state goes to the model as 0.
        signaler([&] { m_.definirValeur(nom, b->checkState() == Qt::Checked ? 1 : 0); });
      });
      w = b;
      break;
    }
    case GenreControle::Option: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the model keeps the options of a frame exclusive
      connect(b, &QRadioButton::clicked, this, [this, nom] { signaler([&] { m_.definirValeur(nom, 1); }); });
      w = b;
      break;
    }
    case GenreControle::Combo: {
      auto* b = new ComboDeroulant(parent);
      if (nom == QLatin1String(formsoin::kNomOriente))
        b->avantDeroulement = [this] { signaler([&] { c_.nomoriente_DropDown(); }); };
      b->setEditable(comboSaisi(nom));
      b->setInsertPolicy(QComboBox::NoInsert);  // the form decides what joins a list
      // activated is sent when the user picks an entry, even the one already current, and not when
      // the code sets the index.
      connect(b, &QComboBox::activated, this, [this, nom](int i) { signaler([&] { m_.definirIndex(nom, i); }); });
      if (b->lineEdit())
        connect(b->lineEdit(), &QLineEdit::textEdited, this,
                [this, nom](const QString& t) { signaler([&] { m_.definirTexte(nom, t); }); });
      w = b;
      break;
    }
    case GenreControle::Liste: w = new QListWidget(parent); break;
    case GenreControle::Bouton:
    case GenreControle::Bouton3D: {
      auto* b = new QPushButton(parent);
      connect(b, &QPushButton::clicked, this, [this, nom] { signaler([&] { m_.cliquer(nom); }); });
      w = b;
      break;
    }
    case GenreControle::Image: {
      // Among the images, the elements of the act code array become entry boxes, and the others
      // plain framed areas. Tableau splits the name into array and row; the row is captured by
      // value because the handlers run long after creer has returned.
      if (ModeleFormsoin::Tableau(nom).first == QLatin1String(formsoin::kCodesActes)) {
        auto* b = new BoiteActes(parent);
        const int rangee = ModeleFormsoin::Tableau(nom).second;
        b->toucheBas = [this, b, rangee](int touche, int maj) {
          signaler([&] { c_.TraiterToucheLigneActes(rangee, touche, maj); });
          // A key may move the caret without changing the text, in which case nothing else would
          // ask for a repaint.
          b->update();
        };
        b->toucheCaractere = [this, b, rangee](QChar t) {
          signaler([&] { c_.cp_KeyPress(rangee, t); });
          b->update();
        };
        // The line in entry shows the parser's caret and errors.
        b->dessin = [this, nom, rangee] {
          BoiteActes::Dessin d;
          const EtatFeuille& f = c_.contexte().feuille;
          const NoteLigne note = NoteActesLigne(f.saisiefse, f.facfse, f.formsoin.premiereligneaffichee + rangee);
          d.note = note.note;
          d.bulle = note.bulle;
          // The note is already set at this point, so rows without the focus still show theirs.
          // The caret and the errors come from saisieactes, a single state for the line in entry,
          // and would be wrong on any other row.
          if (m_.focus() != nom || curseurMasque_ == nom) return d;
          d.curseur = f.saisieactes.PositionCurseur;
          d.rouges = CaracteresEnErreur(m_.c(nom).texte, f.saisieactes.ErreursSaisie);
          d.glyphe = f.curseursaisie;
          d.couleurCurseur = couleur(f.couleurcurseursaisie);
          return d;
        };
        w = b;
      } else {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::Box);
        f->setAutoFillBackground(true);
        w = f;
      }
      break;
    }
    case GenreControle::Page:
    case GenreControle::Minuterie:
    case GenreControle::Invisible: return nullptr;
  }
  w->setObjectName(nom);
  w->installEventFilter(this);
  if (auto* b = qobject_cast<QComboBox*>(w); b && b->lineEdit()) {
    // In an editable combo it is the inner line edit that receives keys and focus. Filed under the
    // combo's name, it lets eventFilter treat both objects as one control.
    noms_.insert(b->lineEdit(), nom);
    b->lineEdit()->installEventFilter(this);
  }
  return w;
}

// Brings the widgets in line with the model's controls and can be run again at any time: existing
// widgets are kept, those without a control go, and missing ones are made. New ones follow the
// order of noms(), so a parent listed after its child leaves that child unbuilt until the next
// run.
void Formsoin::construire() {
  // Widgets of controls no longer loaded go.
  for (auto it = w_.begin(); it != w_.end();) {
    if (!m_.existe(it.key())) {
      if (it.value()) {
        noms_.remove(it.value());
        // The deletion is put off because this may run inside a signal sent by that very widget.
        // Its name is removed at once, so events that still reach it are no longer tied to a
        // control.
        it.value()->deleteLater();
      }
      it = w_.erase(it);
    } else {
      ++it;
    }
  }
  for (const QString& nom : m_.noms()) {
    if (w_.contains(nom)) continue;
    QWidget* w = creer(nom);
    if (!w) continue;
    // Both maps are filled before the refresh, since rafraichir finds the widget through w_ and
    // returns at once without it.
    w_.insert(nom, w);
    noms_.insert(w, nom);
    rafraichir(nom);
  }
}

// Writes the control's whole state to its widget, whichever part changed, so it can be repeated
// without harm. It does nothing for a control that has no widget.
void Formsoin::rafraichir(const QString& nom) {
  QWidget* w = w_.value(nom);
  if (!w) return;
  const EtatControle& c = m_.c(nom);
  echo_ = true;
  // The destructor lowers echo_ on every way out, the early return for pages included. If it
  // stayed raised, tab changes and focus moves by the user would be ignored.
  struct Fin {
    bool& e;
    ~Fin() { e = false; }
  } fin{echo_};
  // Which page is shown is the tab widget's business, so the caption and visibility go through its
  // tab and not through setVisible on the page.
  if (c.genre == GenreControle::Page) {
    onglets_->setTabText(onglets_->indexOf(w), c.legende);
    onglets_->setTabVisible(onglets_->indexOf(w), c.visible);
    return;
  }
  w->setToolTip(c.bulle);
  w->setEnabled(c.actif);
  if (auto* l = qobject_cast<QLabel*>(w)) {
    // A panel shows its caption, a plain label its text: the model keeps the two in separate
    // fields.
    l->setText(c.genre == GenreControle::Panneau ? c.legende : c.texte);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(c.legende);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Zero or less means no limit set; 32767 is QLineEdit's own default.
    e->setMaxLength(c.longueurMax > 0 ? c.longueurMax : 32767);
    // setText sends the caret to the end, even for the same text. Skipping it when nothing differs
    // lets the user go on typing in the middle of a word while the model echoes each change.
    if (e->text() != c.texte) e->setText(c.texte);
  } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
    b->setText(c.legende);
    LiaisonQt::MontrerCoche(b, c.valeur);
  } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
    r->setText(c.legende);
    r->setChecked(c.valeur != 0);
  } else if (auto* liste = qobject_cast<QComboBox*>(w)) {
    LiaisonQt::MontrerElements(liste, c);
    // A typed text need not be one of the entries, so it is written separately once the list is in
    // place.
    if (liste->isEditable() && liste->currentText() != c.texte) liste->setEditText(c.texte);
  } else if (auto* elements = qobject_cast<QListWidget*>(w)) {
    elements->clear();
    elements->addItems(c.elements);
  } else if (auto* p = qobject_cast<QPushButton*>(w)) {
    p->setText(c.legende);
    p->setDefault(m_.parDefaut() == nom);
  } else if (auto* a = qobject_cast<BoiteActes*>(w)) {
    // A change of the line shows its caret at once.
    if (a->texte() != c.texte && curseurMasque_ == nom) curseurMasque_.clear();
    a->definirTexte(c.texte);
  } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
    // A negative index means no choice, and the current tab stays.
    if (c.index >= 0) t->setCurrentIndex(c.index);
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // The form's own text colour is put back when the flag is off, so that red does not stay on a
    // corrected entry.
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, c.rouge ? QColor(Qt::red) : palette().color(QPalette::Text));
    e->setPalette(pal);
  }
  // A negative value means that the state sets no colour. Both roles are needed because labels
  // paint their background with Window and entry boxes with Base.
  if (c.fond >= 0) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, couleur(c.fond));
    pal.setColor(QPalette::Base, couleur(c.fond));
    w->setPalette(pal);
  }
  w->setVisible(c.visible);
  // This comes after setVisible because a hidden widget fails the isVisible test. echo_ is still
  // raised, so the FocusIn that follows is not reported back to the model.
  if (m_.focus() == nom && !w->hasFocus() && w->isVisible()) w->setFocus();
}

// Applies the controller's layout, given in twips, to the widgets it names; the others stay where
// they are.
void Formsoin::appliquerGeometrie() {
  const Disposition& d = c_.disposition();
  auto peindre = [](QWidget* w, const Placement& p) {
    // Negative colours mean none given, and the widget's palette is then left alone.
    if (p.fond < 0 && p.texte < 0) return;
    QPalette pal = w->palette();
    if (p.fond >= 0) {
      pal.setColor(QPalette::Window, couleur(p.fond));
      pal.setColor(QPalette::Base, couleur(p.fond));
      pal.setColor(QPalette::Button, couleur(p.fond));
      w->setAutoFillBackground(true);
    }
    if (p.texte >= 0) {
      pal.setColor(QPalette::WindowText, couleur(p.texte));
      pal.setColor(QPalette::Text, couleur(p.texte));
    }
    w->setPalette(pal);
  };
  peindre(this, d.at(QStringLiteral("Formsoin")));
  for (auto it = w_.constBegin(); it != w_.constEnd(); ++it) {
    QWidget* w = it.value();
    if (!w || !d.contient(it.key())) continue;
    const Placement& p = d.at(it.key());
    // A page gets its size from the tab widget, so only its colours are applied here.
    if (m_.c(it.key()).genre != GenreControle::Page)
      w->setGeometry(px(p.gauche()), px(p.haut()), std::max(1, px(p.largeur())), std::max(1, px(p.hauteur())));
    // A background colour set in the control's state wins over the one in the layout.
    if (m_.c(it.key()).fond < 0) peindre(w, p);
  }
  // A placed box takes its own height in the rows the layout computed.
  const QSize voulu(px(c_.tailleForme().width()), px(c_.tailleForme().height()));
  // The form grows to the computed size but is never shrunk: 800 by 600 wanted with 1000 by 500
  // present gives 1000 by 600. Each resize leads back to the controller through resizeEvent, so it
  // is asked for only when a dimension falls short.
  if (width() < voulu.width() || height() < voulu.height()) resize(voulu.expandedTo(size()));
  if (onglets_)
    for (int i = 0; i < onglets_->count(); ++i) garderDansLaPage(onglets_->widget(i));
}

void Formsoin::garderDansLaPage(QWidget* page) {
  // A sheet shorter than its design (a 768-pixel screen) would cut the
  // frames at the bottom of a tab ("Lieu execution"): they rise to stay whole.
  for (QGroupBox* cadre : page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    const Disposition& d = c_.disposition();
    const QString nom = cadre->objectName();
    // The starting point is the top set by the layout, not the present one, so a frame that has
    // risen goes back down when the page grows again.
    const int haut = d.contient(nom) ? px(d.at(nom).haut()) : cadre->y();
    // On a page 500 high, a frame 120 high placed at 420 moves to 380, which keeps its lower edge
    // on the page. A frame taller than the page would get a negative top and is held at 0, so its
    // beginning stays in view.
    cadre->move(cadre->x(), std::max(0, std::min(haut, page->height() - cadre->height())));
  }
}

void Formsoin::appliquerPolices() {
  const QString& ini = c_.contexte().fichierinilocal;
  const QString policeCase = LireTexte(ini, "general", "policecheckbox", {});
  const QString policeOption = LireTexte(ini, "general", "policeoption", {});
  // Either font may be set without the other; with neither, the widgets keep the font they have.
  if (policeCase.isEmpty() && policeOption.isEmpty()) return;
  const int tailleCase = static_cast<int>(LireEntier(ini, "general", "taillepolicecheckbox", 8));
  const int tailleOption = static_cast<int>(LireEntier(ini, "general", "taillepoliceoption", 8));
  for (auto it = w_.constBegin(); it != w_.constEnd(); ++it) {
    const EtatControle& c = m_.c(it.key());
    // Only the kind Case is concerned, not Case3D, and the three boxes named here keep their font
    // whatever the setting.
    if (c.genre == GenreControle::Case && !policeCase.isEmpty() &&
        !QStringList{N(formsoin::kActeNouveauNe), N(formsoin::kCarnetMedical), N(formsoin::kAvanceFrais)}.contains(it.key()))
      it.value()->setFont(QFont(policeCase, tailleCase));
    else if (c.genre == GenreControle::Option && !policeOption.isEmpty())
      it.value()->setFont(QFont(policeOption, tailleOption));
  }
}

void Formsoin::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The controller reckons in twips. Multiplying is exact, so px applied to this size gives back
  // the same pixels.
  const QSize t(e->size().width() * TwipsParPixel, e->size().height() * TwipsParPixel);
  signaler([&] { c_.Resize(t); });
}

// Sees the events of the widgets before they do. True stops an event here; otherwise it goes on to
// the widget, even after the model or the controller has been told of it.
bool Formsoin::eventFilter(QObject* objet, QEvent* e) {
  // Qt sends Resize once the new size is in force, so garderDansLaPage reads the right height.
  if (e->type() == QEvent::Resize && onglets_ && onglets_->indexOf(static_cast<QWidget*>(objet)) >= 0) {
    garderDansLaPage(static_cast<QWidget*>(objet));
    return false;
  }
  const QString nom = noms_.value(static_cast<QWidget*>(objet));
  // A widget waiting for its deletion can still receive events; the model must not be asked about
  // a control it no longer holds.
  if (nom.isEmpty() || !m_.existe(nom)) return QWidget::eventFilter(objet, e);
  switch (e->type()) {
    // Two cases are left out: focus given by rafraichir, and focus the model already knows, such
    // as a move between a combo and its inner line edit.
    case QEvent::FocusIn:
      // The line edit of a combo gives its focus to the combo's name too.
      if (!echo_ && m_.focus() != nom) signaler([&] { m_.donnerFocus(nom); });
      break;
    case QEvent::KeyPress: {
      auto* touche = static_cast<QKeyEvent*>(e);
      // Enter clicks the form's default button, from any control but a button.
      if ((touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) && !m_.parDefaut().isEmpty() &&
          !qobject_cast<QPushButton*>(objet)) {
        const QString defaut = m_.parDefaut();
        // A default button that is disabled or hidden is not clicked, and Enter then goes on like
        // any other key.
        if (m_.existe(defaut) && m_.c(defaut).actif && m_.c(defaut).visible) {
          signaler([&] { m_.cliquer(defaut); });
          touche->accept();  // not handed on to the boxes around it
          return true;
        }
      }
      // The colleague's name box: its line edit has the keys first.
      if (nom == QLatin1String(formsoin::kNomOriente) && qobject_cast<QLineEdit*>(objet)) {
        const int code = touche->key() == Qt::Key_Delete                                   ? touches::Suppr
                         : touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter ? touches::Entree
                                                                                            : 0;
        if (code == 0) {
          // Any other key but the arrows up and down has its code cleared at
          // key-down: the caret keys do nothing; keys that type still type.
          switch (touche->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Insert: return true;
            default: break;
          }
          break;
        }
        // Starting from false means that an error in the handler consumes the key.
        bool suite = false;
        signaler([&] { suite = c_.nomoriente_KeyDown(code); });
        // Enter stops here whatever the answer; Delete reaches the text only when the controller
        // allows it.
        if (!suite || code == touches::Entree) return true;
        break;
      }
      if (toucheBoite(objet, nom, touche)) return true;
      break;
    }
    case QEvent::MouseButtonPress:
      if (sourisBoite(nom, static_cast<QMouseEvent*>(e))) return true;
      break;
    case QEvent::KeyRelease: {
      // Up and Down released in a date box move across the rows.
      const auto element = ModeleFormsoin::Tableau(nom);
      const QString tableau = element.first;
      const int rangee = element.second;
      const int cle = static_cast<QKeyEvent*>(e)->key();
      if (tableau == QLatin1String(formsoin::kDatesActes) && (cle == Qt::Key_Up || cle == Qt::Key_Down)) {
        signaler([&] { c_.datact_KeyUp(rangee, cle == Qt::Key_Up ? touches::Haut : touches::Bas); });
        return true;
      }
      break;
    }
    case QEvent::MouseButtonDblClick:
      if (nom == QLatin1String(formsoin::kDatePrescription)) {
        // The event ends here, so the line edit's own double-click, which selects a word, does not
        // follow.
        signaler([&] { c_.saiprescripteur0_DoubleClick(); });
        return true;
      }
      if (nom == QLatin1String(formsoin::kPrenomOriente)) {
        signaler([&] { c_.prenomoriente_DoubleClick(); });
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(objet, e);
}

// The keys of the date, identifier and bank boxes. True: the key is consumed.
bool Formsoin::toucheBoite(QObject* objet, const QString& nom, QKeyEvent* e) {
  const QString tableau = ModeleFormsoin::Tableau(nom).first;
  const bool boite = nom == QLatin1String(formsoin::kDateFeuille) || nom == QLatin1String(formsoin::kDateEncaissement) ||
                     tableau == QLatin1String(formsoin::kSaisiesPrescripteur) || tableau == QLatin1String(formsoin::kDatesActes) ||
                     nom == QLatin1String(formsoin::kJoursArretTravail) || nom == QLatin1String(formsoin::kFinArretTravail) || nom == QLatin1String(formsoin::kDateAccident) ||
                     nom == QLatin1String(formsoin::kDateMaternite) || nom == QLatin1String(formsoin::kDatePiece) ||
                     ControleurFormsoin::BoiteChiffresAccident(nom);
  // Backspace only corrects the typing: a bank leaves the shared list by
  // Ctrl+Delete after a question, never by a key that edits the text.
  if (nom == QLatin1String(formsoin::kBanqueEmettrice)) {
    if (e->key() == Qt::Key_Delete && e->modifiers().testFlag(Qt::ControlModifier)) {
      signaler([&] { c_.SupprimerBanqueSaisie(); });
      return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      // 13 is the carriage return's character code: ToucheBoite takes characters, not Qt key
      // codes.
      signaler([&] { c_.ToucheBoite(nom, 13); });
      return true;
    }
    return false;
  }
  // The object must be the named widget itself, since a combo's inner line edit goes by the same
  // name.
  if (!boite || objet != w_.value(nom)) return false;
  // Key-down is reported first, for every key, and the character after it. The keypad's minus goes
  // as 109, which sets it apart from the main keyboard's minus, sent with its Qt code.
  signaler([&] { c_.ToucheBasBoite(nom, e->key() == Qt::Key_Minus && e->modifiers().testFlag(Qt::KeypadModifier) ? 109 : e->key()); });
  // Arrows, function keys and control characters such as Backspace (8) carry no printable
  // character, so they go on to the box after the key-down.
  if (e->text().size() != 1 || e->text().at(0).unicode() < 32) return false;
  const int avant = e->text().at(0).unicode();
  int apres = avant;
  // The controller answers with the character to type. The same code leaves the typing to the box,
  // 0 swallows the key, and another code replaces it: if 46 came back as 47, '/' would be inserted
  // and '.' dropped. On an error apres still equals avant, and the key is typed as it is.
  signaler([&] { apres = c_.ToucheBoite(nom, avant); });
  if (apres == avant) return false;
  auto* boiteTexte = qobject_cast<QLineEdit*>(w_.value(nom));
  if (apres != 0 && boiteTexte) {
    boiteTexte->insert(QString(QChar(apres)));
    // insert works at the caret and replaces any selection, so the model is given the box's whole
    // text and not just the character.
    signaler([&] { m_.definirTexte(nom, boiteTexte->text()); });
  }
  return true;
}

// Mouse presses that mean something to the form. True: consumed.
bool Formsoin::sourisBoite(const QString& nom, QMouseEvent* e) {
  const bool droit = e->button() == Qt::RightButton;
  const bool maj = e->modifiers().testFlag(Qt::ShiftModifier);
  const auto element = ModeleFormsoin::Tableau(nom);
  const QString tableau = element.first;
  const int rangee = element.second;
  if (tableau == QLatin1String(formsoin::kCodesActes)) {
    // The press has already given the box the focus; the left button goes on to the box.
    const int bouton = boutonSouris(e->button());
    if (bouton != 0) signaler([&] { c_.cp_MouseDown(rangee, bouton); });
    // Presses of the other buttons end here, including those numbered 0, for which the controller
    // is not called.
    return bouton != boutons::Gauche;
  }
  if (droit && ControleurFormsoin::EstDateCalendrier(nom)) {
    signaler([&] { c_.BoiteDate_ClicDroit(nom); });
    return true;
  }
  if (droit && tableau == QLatin1String(formsoin::kNumerosLignes)) {
    signaler([&] { c_.bta_ClicDroit(rangee); });
    return true;
  }
  if (nom == QLatin1String(formsoin::kPrescripteurSalarieBenevole) && droit) {
    signaler([&] { c_.Check6_ClicDroit(); });
    return true;
  }
  if (nom == QLatin1String(formsoin::kCadreDateFeuille) && droit && maj) {
    signaler([&] { c_.Frame10_ClicDroitMaj(); });
    return true;
  }
  if (e->button() == Qt::LeftButton &&
      (nom == QLatin1String(formsoin::kRegime) || nom == QLatin1String(formsoin::kCaisse) || nom == QLatin1String(formsoin::kCentre) ||
       nom == QLatin1String(formsoin::kCodeCouverture))) {
    // For these four the press itself counts as the click, without waiting for the release.
    signaler([&] { m_.cliquer(nom); });
    return true;
  }
  return false;
}

// Tells the controller that the form as a whole gains or loses the focus; moves between its boxes
// go to the model through eventFilter.
void Formsoin::activation(bool active) {
  signaler([&] {
    if (active) c_.GotFocus();
    else c_.LostFocus();
  });
}

}  // namespace velorand::caresheet
