/*
 * Draws one act line's text and turns Qt key events into the KeyDown and KeyPress calls the
 * controller works with. The box never edits its text: a key goes out through toucheBas or
 * toucheCaractere, and the new text comes in through definirTexte. The caret, the red characters
 * and the note are not stored either; the dessin callback is asked again at each paint and each
 * tool tip.
 */
#include "caresheet/fenetres/boite_actes.h"

#include <QKeyEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace velorand::caresheet {

namespace {

// Key codes of the editing keys the act box hands on (the codes KeyDown uses).
int codeTouche(int cle) {
  // 0 means "not an editing key", so keyPressEvent can test the result directly.
  switch (cle) {
    case Qt::Key_Up: return 38;
    case Qt::Key_Down: return 40;
    case Qt::Key_Left: return 37;
    case Qt::Key_Right: return 39;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

}  // namespace

BoiteActes::BoiteActes(QWidget* parent) : QFrame(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
}

void BoiteActes::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  QPainter p(this);
  QFont f = font();
  f.setPointSize(8);
  p.setFont(f);
  const QRect zone = contentsRect().adjusted(2, 0, -2, 0);
  if (!dessin) {
    p.setPen(Qt::black);
    QString t = texte_;
    if (hasFocus()) t += u'_';
    p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft, t);
    return;
  }
  const Dessin d = dessin();
  const QFontMetrics fm(f);
  if (!d.note.isEmpty()) {
    const int largeur = fm.horizontalAdvance(d.note);
    // The note is dropped whole unless the text, a caret and two spaces leave room for it.
    if (fm.horizontalAdvance(texte_ + QStringLiteral("_  ")) + largeur <= zone.width()) {
      p.setPen(QColor(0x00, 0x00, 0x80));
      p.drawText(zone, Qt::AlignVCenter | Qt::AlignRight, d.note);
    }
  }
  // drawText at a point takes the baseline: in a zone 20 high from 0, with ascent 11 and descent
  // 3, base is 14 and the text covers 3 to 17.
  const int base = zone.top() + (zone.height() + fm.ascent() - fm.descent()) / 2;
  int x = zone.left();
  auto ecrire = [&](const QString& c, const QColor& couleur) {
    p.setPen(couleur);
    p.drawText(x, base, c);
    x += fm.horizontalAdvance(c);
  };
  const QString curseur(d.glyphe);
  for (int i = 0; i < texte_.size(); ++i) {
    // A caret of -1 matches neither this test nor the one after the loop. value(i) answers false
    // past the end of rouges, so a list shorter than the text leaves the rest black.
    if (d.curseur == i) ecrire(curseur, d.couleurCurseur);
    ecrire(QString(texte_[i]), d.rouges.value(i) ? Qt::red : Qt::black);
  }
  if (d.curseur >= texte_.size()) ecrire(curseur, d.couleurCurseur);
}

bool BoiteActes::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && dessin) {
    const QString bulle = dessin().bulle;
    if (bulle.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), bulle, this);
    return true;
  }
  return QFrame::event(e);
}

void BoiteActes::keyPressEvent(QKeyEvent* e) {
  const int maj = (e->modifiers() & Qt::ShiftModifier) ? 1 : 0;
  // Editing keys stop here even when no callback is set, so QFrame does not see them.
  if (const int code = codeTouche(e->key())) {
    if (toucheBas) toucheBas(code, maj);
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    if (toucheCaractere) toucheCaractere(QChar(u'\b'));
    return;
  }
  // The keypad's minus has a key-down of its own, which keeps it a minus.
  if (e->key() == Qt::Key_Minus && (e->modifiers() & Qt::KeypadModifier) && toucheBas) toucheBas(109, maj);
  const QString t = e->text();
  // Control characters such as Tab or Escape are below 32 and go to QFrame. The keypad's minus
  // also passes here, so the controller gets 109 first and then the character.
  if (t.size() == 1 && t[0].unicode() >= 32 && toucheCaractere) {
    toucheCaractere(t[0]);
    return;
  }
  QFrame::keyPressEvent(e);
}

}  // namespace velorand::caresheet
