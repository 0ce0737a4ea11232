#include "common/conventions_fenetres_qt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace velorand {

namespace {

QStringList& SansConventions() {
  static QStringList noms;
  return noms;
}

// A window or a document in a window (a form of its own).
bool EstForme(const QWidget* w) { return w->isWindow() || qobject_cast<const QMdiSubWindow*>(w->parentWidget()); }

const ConventionsFenetre* Ligne(const QWidget* forme) {
  return forme ? ConventionsDe(forme->objectName()) : nullptr;
}

// A window that the program made (not Qt's own boxes and pickers, menus, tool
// tips, the service library's own dialogs, nor a window a test makes for
// itself, named "essai...").
bool FenetreDuProgramme(const QWidget* w) {
  static const QStringList bibliotheque{QStringLiteral("DialogueConnexionMessagerie"),
                                        QStringLiteral("DialogueProfilWanadoo")};
  if (!w->isWindow() || w->objectName().startsWith(QLatin1String("essai")) ||
      bibliotheque.contains(w->objectName()))
    return false;
  const Qt::WindowType genre = w->windowType();
  if (genre != Qt::Window && genre != Qt::Dialog && genre != Qt::Tool && genre != Qt::Sheet) return false;
  const QByteArray classe = w->metaObject()->className();
  return !classe.startsWith('Q') || classe == "QDialog" || classe == "QWidget" || classe == "QMainWindow";
}

// The widgets of type T that belong to the form itself (not to a form it holds).
template <class T>
QList<T*> DeLaForme(QWidget* forme) {
  QList<T*> r;
  for (T* w : forme->findChildren<T*>())
    if (FormeConventions(w) == forme) r << w;
  return r;
}

// The name a box is known by: its own, or its combo's for a combo's edit part.
QString NomControle(QWidget* w) {
  if (auto* b = qobject_cast<QComboBox*>(w->parentWidget()); b && b->lineEdit() == w) return b->objectName();
  return w->objectName();
}

// The row's state of the form's buttons and combos as it shows the first time.
void Appliquer(QWidget* forme, const ConventionsFenetre& c) {
  if (forme->property("conventionsAppliquees").toBool()) return;
  forme->setProperty("conventionsAppliquees", true);
  const QString defaut = QString::fromLatin1(c.defaut);
  for (QPushButton* b : DeLaForme<QPushButton>(forme)) {
    // Enter on a focused button is the binding's, not the button's.
    b->setAutoDefault(false);
    b->setDefault(!defaut.isEmpty() && b->objectName() == defaut);
  }
  for (QComboBox* b : DeLaForme<QComboBox>(forme)) {
    if (b->isEditable() || !NommeDans(c.combos, b->objectName())) continue;
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setCompleter(nullptr);
  }
}

// Enter or Escape that no control of the form took.
bool Touche(QWidget* forme, const ConventionsFenetre& c, const QKeyEvent& k) {
  if (k.modifiers() & ~Qt::KeypadModifier) return false;
  const auto actif = [](const QPushButton* b) { return b && b->isVisible() && b->isEnabled(); };
  if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) {
    if (k.isAutoRepeat()) return true;
    // The default button as the form's rules have it now (the row's at first).
    for (QPushButton* b : DeLaForme<QPushButton>(forme))
      if (b->isDefault() && b->isVisible()) {
        if (b->isEnabled()) b->click();
        break;
      }
    return true;
  }
  if (k.key() != Qt::Key_Escape) return false;
  const QString annuler = QString::fromLatin1(c.echap);
  if (annuler == QLatin1String(kEchapFerme)) {
    forme->window()->close();
  } else if (!annuler.isEmpty()) {
    for (QPushButton* b : DeLaForme<QPushButton>(forme))
      if (b->objectName() == annuler) {
        if (actif(b)) b->click();
        break;
      }
  }
  return true;
}

class LiaisonConventions : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override {
    const QEvent::Type t = e->type();
    if ((t != QEvent::Show && t != QEvent::KeyPress && t != QEvent::FocusIn && t != QEvent::Polish) ||
        !objet->isWidgetType())
      return false;
    auto* w = static_cast<QWidget*>(objet);
    if (t == QEvent::Polish) {
      // A button made after its form was first shown: only the form's rules make it the default.
      if (auto* b = qobject_cast<QPushButton*>(w); b && Ligne(FormeConventions(b))) b->setAutoDefault(false);
      return false;
    }
    if (t == QEvent::FocusIn) {
      auto* boite = qobject_cast<QLineEdit*>(w);
      const ConventionsFenetre* c = boite ? Ligne(FormeConventions(boite)) : nullptr;
      // After the click that gave the focus has placed the caret.
      if (c && NommeDans(c->selection, NomControle(boite)))
        QTimer::singleShot(0, boite, [e = QPointer<QLineEdit>(boite)] {
          if (e && e->hasFocus()) e->selectAll();
        });
      return false;
    }
    if (t == QEvent::KeyPress) {
      // Enter on a button of a form presses that button, whatever the form's default.
      const auto* k = static_cast<QKeyEvent*>(e);
      auto* b = qobject_cast<QPushButton*>(w);
      if (b && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
          !(k->modifiers() & ~Qt::KeypadModifier) && Ligne(FormeConventions(b))) {
        if (!k->isAutoRepeat() && b->isVisible() && b->isEnabled()) b->click();
        return true;
      }
    }
    if (!EstForme(w)) return false;
    const ConventionsFenetre* c = Ligne(w);
    if (t == QEvent::Show) {
      if (c) Appliquer(w, *c);
      else if (FenetreDuProgramme(w) && !e->spontaneous()) {
        const QString nom = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (!SansConventions().contains(nom)) SansConventions() << nom;
      }
      return false;
    }
    return c && Touche(w, *c, *static_cast<QKeyEvent*>(e));
  }
};

// The keys a view receives: the current row they move is told.
class LigneAuClavier : public QObject {
 public:
  LigneAuClavier(QAbstractItemView* vue, std::function<void(int)> f) : QObject(vue), f_(std::move(f)) {
    vue->installEventFilter(this);
    connect(vue->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
      if (!clavier_ || !i.isValid()) return;
      clavier_ = false;
      f_(i.row());
    });
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      clavier_ = true;
      // Whatever the key did, it is done once the event loop turns.
      QTimer::singleShot(0, this, [this] { clavier_ = false; });
    }
    return false;
  }

 private:
  std::function<void(int)> f_;
  bool clavier_ = false;
};

}  // namespace

void SuivreLigneAuClavier(QAbstractItemView* vue, std::function<void(int)> f) {
  if (vue && vue->selectionModel()) new LigneAuClavier(vue, std::move(f));
}

QWidget* FormeConventions(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (EstForme(w) && ConventionsDe(w->objectName())) return w;
  return nullptr;
}

QStringList FenetresSansConventions() { return SansConventions(); }

void InstallerConventionsFenetres() {
  // One per application object (a program may make a second one after the first).
  static QPointer<LiaisonConventions> liaison;
  if (!qApp || (liaison && liaison->parent() == qApp)) return;
  liaison = new LiaisonConventions(qApp);
  qApp->installEventFilter(liaison);
}

}  // namespace velorand

// Every program that links the windows' library pulls this file in (the
// link option of velorand_common_ui names this symbol), so the binding is
// there as soon as its application is made.
extern "C" void velorand_conventions_fenetres() {}
namespace {
void InstallerAuDemarrage() { velorand::InstallerConventionsFenetres(); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(InstallerAuDemarrage)
