#pragma once
// The binding of a thin window to its form-state model, both ways: a widget
// for each control of a standard kind, its user's changes handed to the model
// (clicks, typing, the line chosen, focus), each change of the model shown in
// its widget. The window keeps only its layout and what is its own (special
// keys, a modal end). Everything the user does reaches the model through
// SignalerErreurs: an error is reported and the window goes on.

#include "common/formulaire/modele_formulaire.h"
#include "common/journal.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFocusEvent;
class QKeyEvent;
class QLineEdit;

namespace velorand {

struct ContexteApplication;

class LiaisonQt : public QObject {
 public:
  // `forme`: the window; a control whose parent is empty or the window's
  // object name goes on it, the others on their frame's widget.
  LiaisonQt(ContexteApplication& ctx, ModeleFormulaire& modele, QWidget* forme);
  // The model outlives the window: it stops telling.
  ~LiaisonQt() override;

  // Every control of the model, in design order (frames before what they
  // hold): a widget for each standard kind (frame, label, text box, check
  // box, option, button, list). Other kinds are the window's (lier()).
  void creer();
  // A widget the window made itself, shown and heard as the others.
  void lier(const QString& nom, QWidget* w);
  QWidget* widget(const QString& nom) const { return w_.value(nom); }

  // The control's state shown in its widget.
  void rafraichir(const QString& nom);

  // The event loop's way into the form. Nothing runs while a model change is
  // being shown: the widgets' signals then are not the user's.
  template <class F>
  void signaler(F&& f) {
    if (echo_) return;
    SignalerErreurs(ctx_, {}, std::forward<F>(f));
  }

  // A colour as the settings and the model hold it (0xBBGGRR).
  static QColor Couleur(qint32 bbggrr) { return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF); }
  // Pieces of rafraichir() for a window that builds its own widgets.
  // A combo's items (with their data, rebuilt only when they differ) and selection.
  static void MontrerElements(QComboBox* b, const EtatControle& c);
  // A check box's tick, greyed (2) included.
  static void MontrerCoche(QCheckBox* b, int valeur);
  // A box's text, the caret and selection kept when only the case changed.
  static void MontrerTexte(QLineEdit* e, const QString& texte);
  // A key as the forms' KeyDown reads it (clavier::; 255 for a key without a code of its own), and
  // as their KeyPress does (the character, Backspace, Enter, Delete; 0: none).
  static int CodeToucheBas(const QKeyEvent& k);
  static int CodeToucheTapee(const QKeyEvent& k);
  // The form's tab order, where it gives one.
  void ordonner();

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  QWidget* nouveau(const QString& nom);
  // A key in a box: KeyDown, then KeyPress with the box's filters. True when
  // the box takes the key no further.
  bool touche(const QString& nom, QObject* objet, const QKeyEvent& k);
  bool QuitteLeControle(const QFocusEvent& e) const;
  // What the box takes: its model's declaration and its window's row of conventions.
  quint8 saisie(const QString& nom) const;
  static constexpr quint8 kSelectionRangee = 128;  // selected on entry by the window's row

  ContexteApplication& ctx_;
  ModeleFormulaire& m_;
  QWidget* forme_;
  QHash<QString, QPointer<QWidget>> w_;
  QHash<QObject*, QString> editions_;  // a combo with typing's edit part, by its control
  bool echo_ = false;
  bool defautModele_ = false;
};

}  // namespace velorand
