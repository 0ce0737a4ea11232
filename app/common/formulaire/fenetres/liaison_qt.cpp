/*
 * Keeps a window's widgets and its ModeleFormulaire in step. From the model, m_.change leads to
 * creer() when the name is empty and to rafraichir() when it names a control. From the user, Qt
 * signals and the event filter go through signaler(), which drops them while echo_ is set, so that
 * showing a state is not heard as a user's action. w_ finds a widget by its control's name, and
 * editions_ finds the combo to which an edit part belongs. The window's object name must be set
 * before creer(), which reads it to place controls and look up their conventions.
 */
#include "common/formulaire/fenetres/liaison_qt.h"

#include "common/conventions_fenetres.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace velorand {

namespace {

// The box that takes a control's typing: a text box, or a combo's edit part.
QLineEdit* BoiteSaisie(QObject* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
  // Null for a combo without an edit part. A multi-line box gets null as well, so its keys do not
  // go through touche().
  if (auto* b = qobject_cast<QComboBox*>(w)) return b->lineEdit();
  return nullptr;
}

}  // namespace

int LiaisonQt::CodeToucheBas(const QKeyEvent& k) {
  // Keypad minus and plus have codes of their own; the same signs on the main keys fall through to
  // 255.
  const bool pave = k.modifiers() & Qt::KeypadModifier;
  switch (k.key()) {
    case Qt::Key_Backspace: return clavier::Retour;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return clavier::Entree;
    case Qt::Key_Escape: return clavier::Echap;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return clavier::Suppr;
    case Qt::Key_Minus:
      if (pave) return clavier::MoinsPave;
      break;
    case Qt::Key_Plus:
      if (pave) return 107;
      break;
    default: break;
  }
  // The function keys are consecutive in Qt: F5 gives 112 + 4 = 116.
  if (k.key() >= Qt::Key_F1 && k.key() <= Qt::Key_F12) return 112 + (k.key() - Qt::Key_F1);
  // Qt numbers letters and digits as their capital ASCII codes, so they pass unchanged: the A key
  // is 65 with or without Shift.
  if ((k.key() >= Qt::Key_A && k.key() <= Qt::Key_Z) || (k.key() >= Qt::Key_0 && k.key() <= Qt::Key_9)) return k.key();
  // Shift, Control and Alt alone raise no KeyDown a form reads.
  if (k.key() == Qt::Key_Shift || k.key() == Qt::Key_Control || k.key() == Qt::Key_Alt || k.key() == 0) return 0;
  return 255;
}

// Gives the character, so case counts here: "a" is 97, "A" is 65. Backspace, Delete and Enter are
// named one by one because their text is not printable and would end as 0, as Tab and Escape do.
int LiaisonQt::CodeToucheTapee(const QKeyEvent& k) {
  switch (k.key()) {
    case Qt::Key_Backspace: return clavier::Retour;
    case Qt::Key_Delete: return clavier::SupprTapee;
    case Qt::Key_Return:
    case Qt::Key_Enter: return clavier::Entree;
    default: break;
  }
  if (k.text().size() == 1 && k.text().at(0).isPrint()) return k.text().at(0).unicode();
  return 0;
}

LiaisonQt::LiaisonQt(ContexteApplication& ctx, ModeleFormulaire& modele, QWidget* forme)
    : QObject(forme), ctx_(ctx), m_(modele), forme_(forme) {
  // The lambda holds this, which is why the destructor must clear it before the model is used
  // again.
  m_.change = [this](const QString& nom) {
    if (nom.isEmpty()) creer();
    else rafraichir(nom);
  };
}

LiaisonQt::~LiaisonQt() { m_.change = nullptr; }

// Adds the flags of the window's conventions row to those the model declares. The row is found by
// the window's object name at the time of the call.
quint8 LiaisonQt::saisie(const QString& nom) const {
  quint8 s = m_.saisie(nom);
  if (const ConventionsFenetre* c = ConventionsDe(forme_->objectName())) {
    if (NommeDans(c->combos, nom)) s |= saisie::Combo;
    if (NommeDans(c->selection, nom)) s |= kSelectionRangee;
  }
  return s;
}

QWidget* LiaisonQt::nouveau(const QString& nom) {
  const EtatControle& c = m_.c(nom);
  QWidget* parent = c.parent.isEmpty() || c.parent == forme_->objectName() ? forme_ : w_.value(c.parent).data();
  // A frame that has no widget, or whose widget is gone, leaves its controls on the window itself.
  if (!parent) parent = forme_;
  // Chooses what a click tells the model: that the control was clicked, or which value it now has.
  // The lambdas copy it, so a rule changed later does not reach widgets already made.
  const bool commeUtilisateur = m_.regles().clics == ReglesFormulaire::Clics::CommeUtilisateur;
  switch (c.genre) {
    case GenreControle::Cadre: return new QGroupBox(parent);
    case GenreControle::Etiquette: return new QLabel(parent);
    case GenreControle::Texte: {
      if (m_.saisie(nom) & saisie::MultiLigne) {
        auto* t = new QPlainTextEdit(parent);
        t->setTabChangesFocus(true);
        connect(t, &QPlainTextEdit::textChanged, this, [this, nom, t] {
          // The model holds line ends as CR LF, the widget as LF; rafraichir() converts the other
          // way.
          const QString texte = t->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
          signaler([&] { m_.definirTexte(nom, texte); });
        });
        return t;
      }
      auto* e = new QLineEdit(parent);
      // textEdited rather than textChanged: setText() does not raise it, so a text shown from the
      // model is not sent back.
      connect(e, &QLineEdit::textEdited, this, [this, nom](const QString& t) { signaler([&] { m_.definirTexte(nom, t); }); });
      return e;
    }
    case GenreControle::Case:
    case GenreControle::Case3D: {
      auto* b = new QCheckBox(parent);
      connect(b, &QCheckBox::clicked, this, [this, nom, b, commeUtilisateur] {
        signaler([&] {
          if (commeUtilisateur) m_.cliquer(nom);
          else m_.definirValeur(nom, b->checkState() == Qt::Checked ? 1 : 0);
        });
      });
      return b;
    }
    case GenreControle::Option: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the model keeps the options of a frame exclusive
      connect(b, &QRadioButton::clicked, this, [this, nom, commeUtilisateur] {
        signaler([&] {
          if (commeUtilisateur) m_.cliquer(nom);
          else m_.definirValeur(nom, 1);
        });
      });
      return b;
    }
    case GenreControle::Bouton:
    case GenreControle::Bouton3D: {
      auto* b = new QPushButton(parent);
      // In a dialog, push buttons are auto-default, and Enter typed in a box could press one of
      // them.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, nom] { signaler([&] { m_.cliquer(nom); }); });
      return b;
    }
    case GenreControle::Liste: {
      auto* l = new QListWidget(parent);
      // Unlike clicked or activated, this signal also follows setCurrentRow() and clear() from the
      // code; echo_ is what keeps those from the model.
      connect(l, &QListWidget::currentRowChanged, this, [this, nom](int i) { signaler([&] { m_.definirIndex(nom, i); }); });
      return l;
    }
    case GenreControle::Combo: {
      auto* b = new QComboBox(parent);
      connect(b, &QComboBox::activated, this, [this, nom](int i) { signaler([&] { m_.definirIndex(nom, i); }); });
      if (saisie(nom) & saisie::Combo) {
        // Typing in the edit part is the combo's Change; a line chosen is its Click.
        b->setEditable(true);
        // Without these two, Enter would add the typed text to the list, and the completer would
        // finish words the user did not type.
        b->setInsertPolicy(QComboBox::NoInsert);
        b->setCompleter(nullptr);
        connect(b->lineEdit(), &QLineEdit::textEdited, this,
                [this, nom](const QString& t) { signaler([&] { m_.definirTexte(nom, t); }); });
      }
      return b;
    }
    default: return nullptr;  // the window's own
  }
}

void LiaisonQt::creer() {
  // Widgets of controls no longer there go.
  for (auto it = w_.begin(); it != w_.end();) {
    if (m_.existe(it.key())) {
      ++it;
      continue;
    }
    // Deleted later, not at once: the model's change may come from a signal this very widget is
    // still emitting.
    if (it.value()) it.value()->deleteLater();
    // The keys are bare pointers to edit parts about to be destroyed. This must precede the erase,
    // which ends the use of it.key().
    editions_.removeIf([&](const auto& e) { return e.value() == it.key(); });
    it = w_.erase(it);
  }
  const QStringList noms = m_.noms();
  QStringList nouveaux;
  // Frames first, so that what they hold finds them.
  for (const bool cadres : {true, false})
    for (const QString& nom : noms) {
      // Controls that already have a widget are skipped, so creer() can be called again when the
      // model gains or loses some.
      if (w_.contains(nom) || (m_.c(nom).genre == GenreControle::Cadre) != cadres) continue;
      if (QWidget* w = nouveau(nom)) {
        lier(nom, w);
        nouveaux << nom;
      }
    }
  for (const QString& nom : nouveaux) rafraichir(nom);
  ordonner();
}

void LiaisonQt::lier(const QString& nom, QWidget* w) {
  // eventFilter() finds the control by this name; a widget renamed afterwards is no longer heard.
  w->setObjectName(nom);
  w->installEventFilter(this);
  // The edit part must already exist: a combo made editable after this call would have its typing
  // left unfiltered.
  if (auto* b = qobject_cast<QComboBox*>(w); b && b->lineEdit()) {
    b->lineEdit()->installEventFilter(this);
    editions_.insert(b->lineEdit(), nom);
  }
  w_.insert(nom, w);
}

void LiaisonQt::ordonner() {
  QWidget* precedent = nullptr;
  for (const QString& nom : m_.ordreTabulation()) {
    QWidget* w = w_.value(nom);
    // A control without a widget is passed over and the chain goes on: A, B, C with no widget for
    // B links A to C.
    if (!w) continue;
    if (precedent) QWidget::setTabOrder(precedent, w);
    precedent = w;
  }
}

void LiaisonQt::rafraichir(const QString& nom) {
  QWidget* w = w_.value(nom);
  if (!w || !m_.existe(nom)) return;
  const EtatControle& c = m_.c(nom);
  const QString& legende = m_.legende(nom);
  // Restores the value found on entry rather than false, on every way out, so that a refresh
  // nested in another does not reopen signaler() too early.
  struct Echo {
    bool& e;
    bool avant;
    ~Echo() { e = avant; }
  } echo{echo_, echo_};
  echo_ = true;
  w->setVisible(c.visible);
  w->setEnabled(c.actif);
  w->setToolTip(c.bulle);
  QFont police = w->font();
  police.setBold(c.gras);
  w->setFont(police);
  QPalette palette = w->palette();
  // A negative colour means none of its own.
  if (c.fond >= 0) {
    w->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, Couleur(c.fond));
  } else {
    palette.setColor(QPalette::Window, forme_->palette().color(QPalette::Button));
  }
  palette.setColor(QPalette::Text, c.rouge ? QColor(Qt::red) : forme_->palette().color(QPalette::Text));
  w->setPalette(palette);
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    QStringList actuels;
    for (int i = 0; i < l->count(); ++i) actuels << l->item(i)->text();
    // Refilled only when different: clear() would lose the scroll position at each refresh.
    if (actuels != c.elements) {
      l->clear();
      l->addItems(c.elements);
    }
    l->setCurrentRow(c.index);
  } else if (auto* b = qobject_cast<QComboBox*>(w)) {
    MontrerElements(b, c);
    // After the items, because changing them or the index can alter the text of the edit part.
    if (b->isEditable() && b->currentText() != c.texte) MontrerTexte(b->lineEdit(), c.texte);
  } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
    k->setText(legende);
    MontrerCoche(k, c.valeur);
  } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
    r->setText(legende);
    r->setChecked(c.valeur == 1);
  } else if (auto* p = qobject_cast<QPushButton*>(w)) {
    p->setText(legende);
    // The form's default button, once the form names one (before, the window's own).
    defautModele_ = defautModele_ || !m_.parDefaut().isEmpty();
    if (defautModele_) p->setDefault(m_.parDefaut() == nom);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(legende);
  } else if (auto* etiquette = qobject_cast<QLabel*>(w)) {
    etiquette->setText(legende);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Set before the text, which would otherwise be cut at the former limit: going from 5 to 10
    // with a text of 8 would show 5. Zero or less means no limit of the form's.
    e->setMaxLength(c.longueurMax > 0 ? c.longueurMax : 32767);
    MontrerTexte(e, c.texte);
  } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
    const QString texte = QString(c.texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Setting an identical text would still send the caret to the start and drop the undo history.
    if (t->toPlainText() != texte) t->setPlainText(texte);
  }
  // Runs with echo_ still set, so the focus events it causes do not reach the model, which already
  // knows.
  if (m_.focus() == nom && !w->hasFocus() && w->isVisible()) w->setFocus();
}

void LiaisonQt::MontrerTexte(QLineEdit* e, const QString& texte) {
  if (e->text() == texte) return;
  // A text changed in place (capitals) keeps the caret and the selection.
  const bool memeLongueur = e->text().size() == texte.size();
  const int curseur = e->cursorPosition(), debut = e->selectionStart(), longueur = e->selectedText().size();
  e->setText(texte);
  if (!memeLongueur) return;
  if (debut >= 0 && longueur > 0) e->setSelection(debut, longueur);
  else e->setCursorPosition(curseur);
}

void LiaisonQt::MontrerElements(QComboBox* b, const EtatControle& c) {
  QStringList actuels;
  for (int i = 0; i < b->count(); ++i) actuels << b->itemText(i);
  if (actuels != c.elements) {
    b->clear();
    for (int i = 0; i < c.elements.size(); ++i) b->addItem(c.elements[i], c.donnees.value(i));
  }
  // Set again, an editable combo's index would empty what was typed.
  if (b->currentIndex() != c.index) b->setCurrentIndex(c.index);
}

void LiaisonQt::MontrerCoche(QCheckBox* b, int valeur) {
  // Tristate is given only while the value is 2; otherwise the user's clicks would pass through
  // the grey state.
  b->setTristate(valeur == 2);
  b->setCheckState(valeur == 1 ? Qt::Checked : valeur == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// A control is left when the focus moves within the form. A modal box, a
// pop-up or another window taking the focus leaves it the form's control:
// the focus comes back to it with no LostFocus and no GotFocus.
bool LiaisonQt::QuitteLeControle(const QFocusEvent& e) const {
  if (e.reason() == Qt::ActiveWindowFocusReason || e.reason() == Qt::PopupFocusReason) return false;
  // Qt has already recorded the new holder of the focus when FocusOut arrives. Null, where nothing
  // holds it, counts as leaving.
  const QWidget* nouveau = QApplication::focusWidget();
  return !nouveau || !forme_ || nouveau == forme_ || forme_->isAncestorOf(nouveau);
}

bool LiaisonQt::eventFilter(QObject* objet, QEvent* evenement) {
  // A combo's edit part takes its typing.
  if (const auto it = editions_.constFind(objet); it != editions_.constEnd()) {
    if (evenement->type() == QEvent::KeyPress && m_.existe(*it) && touche(*it, objet, *static_cast<QKeyEvent*>(evenement)))
      return true;
    return QObject::eventFilter(objet, evenement);
  }
  const QString nom = objet->objectName();
  // The name alone is not enough: the object must be the very widget bound under it.
  if (w_.value(nom).data() != objet || !m_.existe(nom)) return QObject::eventFilter(objet, evenement);
  switch (evenement->type()) {
    case QEvent::FocusIn:
      // When the model already gives this control the focus, as on the return from a modal box, no
      // second GotFocus is raised.
      if (m_.focus() != nom) signaler([&] { m_.donnerFocus(nom); });
      // A box the window's row selects on entry is the conventions binding's.
      if (QLineEdit* e = BoiteSaisie(objet); e && (m_.saisie(nom) & saisie::Selection) && !(saisie(nom) & kSelectionRangee)) {
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, e, [e] { e->selectAll(); });
      }
      break;
    case QEvent::FocusOut:
      if (!QuitteLeControle(*static_cast<QFocusEvent*>(evenement))) break;
      signaler([&] { m_.quitter(nom); });
      break;
    case QEvent::MouseButtonDblClick: signaler([&] { m_.doubleCliquer(nom); }); break;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(evenement);
      if (auto* b = qobject_cast<QPushButton*>(objet)) {
        // Enter on a focused button presses that button.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && b->isEnabled() && !k->isAutoRepeat()) {
          b->click();
          return true;
        }
        break;
      }
      if (BoiteSaisie(objet) && touche(nom, objet, *k)) return true;
      break;
    }
    default: break;
  }
  return QObject::eventFilter(objet, evenement);
}

bool LiaisonQt::touche(const QString& nom, QObject* objet, const QKeyEvent& k) {
  if (echo_) return false;
  if (const int bas = CodeToucheBas(k)) {
    // Starts as the key itself: if the handler fails, the error is reported and the key goes on as
    // if it had not been touched.
    int suite = bas;
    signaler([&] { suite = m_.appuyer(nom, bas); });
    if (suite == 0) return true;
  }
  const int touche = CodeToucheTapee(k);
  if (touche == 0) return false;
  int tapee = touche;
  signaler([&] { tapee = m_.taper(nom, touche); });
  // Unchanged, the key is left to Qt, which types it; the box's textEdited signal then informs the
  // model.
  if (tapee == touche) return false;
  if (tapee == 0) return true;
  // Another character than the key's: typed in its place, as the user's change.
  QLineEdit* e = BoiteSaisie(objet);
  // A filter that turns "a" (97) into "A" (65) gets past this line and "A" is inserted. A code
  // under 32 is no character to insert: the key is consumed and nothing typed.
  if (!e || e->isReadOnly() || tapee < 32) return true;
  e->insert(QString(QChar(tapee)));
  const QString t = e->text();
  signaler([&] { m_.definirTexte(nom, t); });
  return true;
}

}  // namespace velorand
