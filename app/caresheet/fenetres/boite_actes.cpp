#include "caresheet/fenetres/boite_actes.h"

#include <QKeyEvent>
#include <QPainter>

namespace velorand {

namespace {

// Key codes of the editing keys the act box hands on (the codes KeyDown uses).
int codeTouche(int cle) {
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
  p.setPen(Qt::black);
  QString t = texte_;
  if (hasFocus()) t += u'_';
  p.drawText(contentsRect().adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, t);
}

void BoiteActes::keyPressEvent(QKeyEvent* e) {
  const int maj = (e->modifiers() & Qt::ShiftModifier) ? 1 : 0;
  if (const int code = codeTouche(e->key())) {
    if (toucheBas) toucheBas(code, maj);
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    if (toucheCaractere) toucheCaractere(QChar(u'\b'));
    return;
  }
  const QString t = e->text();
  if (t.size() == 1 && t[0].unicode() >= 32 && toucheCaractere) {
    toucheCaractere(t[0]);
    return;
  }
  QFrame::keyPressEvent(e);
}

}  // namespace velorand
