/*
 * Draws and edits the act string of one entry line as a widget that owns neither the text nor the
 * caret position: both live with the caller, in the referenced string and the shared entry state.
 * Key and focus events go through analyser, which builds a parser on a fresh environment, runs one
 * step and shows its messages. Painting reads that same string, caret and error list, so a step
 * has only to change them and call update. Gaining the focus starts the entry; losing it stores
 * the parsed tokens and emits saisieTerminee.
 */
#include "caresheet/boite_saisie/boite_saisie_actes.h"

#include "caresheet/edition_saisie.h"
#include "common/dialogues.h"
#include "common/erreur.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace velorand::caresheet {

namespace {

// Measuring and painting share this font; with two different ones the characters would not fall at
// the positions dessin computes.
QFont police(const QWidget& w) {
  QFont f = w.font();
  f.setPointSize(8);
  return f;
}

}  // namespace

// The state and the string are kept by reference, so both must outlive the box.
BoiteSaisieActes::BoiteSaisieActes(EtatSaisieActes& etat, std::function<EnvironnementSaisie()> environnement,
                                   QString& chaine, int ligne, Dialogues* dialogues, QWidget* parent)
    : QWidget(parent), etat_(etat), environnement_(std::move(environnement)), chaine_(chaine), ligne_(ligne),
      dialogues_(dialogues) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setCouleursFond(fondSaisie_, fondNormal_);
}

void BoiteSaisieActes::setCurseur(QChar glyphe, const QColor& couleur) {
  glyphe_ = glyphe.isNull() ? QLatin1Char('_') : glyphe;
  couleurCurseur_ = couleur;
  update();
}

void BoiteSaisieActes::setCouleursFond(const QColor& saisie, const QColor& normale) {
  fondSaisie_ = saisie;
  fondNormal_ = normale;
  QPalette p = palette();
  // The automatic background fill paints with the Window role. The colour follows enSaisie_ as it
  // stands now, so the focus handlers change that flag before they call this method.
  p.setColor(QPalette::Window, enSaisie_ ? fondSaisie_ : fondNormal_);
  setPalette(p);
}

void BoiteSaisieActes::setCurseurVisible(bool visible) {
  curseurVisible_ = visible;
  update();
}

BoiteSaisieActes::Dessin BoiteSaisieActes::dessin() const {
  const QFontMetrics m(police(*this));
  Dessin d;
  int x = 0;
  for (qsizetype i = 0; i < chaine_.size(); ++i) {
    // The caret has a width of its own and pushes the rest right: with the caret at 1 in "C+K", C
    // is at 0, the glyph at C's width, and + after both.
    if (curseurVisible_ && i == etat_.PositionCurseur) {
      d.xCurseur = x;
      x += m.horizontalAdvance(glyphe_);
    }
    d.x.append(x);
    x += m.horizontalAdvance(chaine_[i]);
  }
  // The loop ends before this position, so a caret after the last character, or in an empty
  // string, is placed here.
  if (curseurVisible_ && etat_.PositionCurseur == chaine_.size()) d.xCurseur = x;
  return d;
}

void BoiteSaisieActes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(police(*this));
  const int base = QFontMetrics(p.font()).ascent();
  const Dessin d = dessin();
  const QList<bool> rouge = CaracteresEnErreur(chaine_, etat_.ErreursSaisie);
  if (d.xCurseur >= 0) {
    p.setPen(couleurCurseur_);
    p.drawText(d.xCurseur, base, QString(glyphe_));
  }
  for (qsizetype i = 0; i < chaine_.size(); ++i) {
    p.setPen(rouge[i] ? QColor(Qt::red) : QColor(Qt::black));
    p.drawText(d.x[i], base, QString(chaine_[i]));
  }
}

void BoiteSaisieActes::analyser(const std::function<void(AnalyseurSaisie&)>& travail) {
  // Called from the event loop: a failure is shown, and the box stays usable.
  try {
    const EnvironnementSaisie env = environnement_();
    AnalyseurSaisie analyseur(etat_, env);
    travail(analyseur);
    // Reached only when the step did not throw; an Erreur shows its own description instead.
    if (dialogues_)
      for (const QString& m : analyseur.messages()) dialogues_->message(QStringLiteral("Velorand"), m);
  } catch (const Erreur& e) {
    if (dialogues_) dialogues_->message(QStringLiteral("Velorand"), e.description(), Dialogues::Icone::Critique);
  }
}

void BoiteSaisieActes::keyPressEvent(QKeyEvent* evenement) {
  int special = -1;
  switch (evenement->key()) {
    case Qt::Key_Up: emit ligneSuivante(-1); return;
    case Qt::Key_Down: emit ligneSuivante(1); return;
    case Qt::Key_End: special = touches::Fin; break;
    case Qt::Key_Home: special = touches::Debut; break;
    case Qt::Key_Left: special = touches::Gauche; break;
    case Qt::Key_Right: special = touches::Droite; break;
    case Qt::Key_Delete: special = touches::Suppr; break;
    default: break;
  }
  if (special >= 0) {
    analyser([&](AnalyseurSaisie& a) {
      curseurVisible_ = true;
      if (SaisiePrestaToucheSpeciale(a, etat_, special, chaine_, ligne_)) update();
    });
    return;
  }
  // Backspace is 8 whatever text the event carries; another key gives the first UTF-16 unit of its
  // text, so é gives 233. A key without text, such as Shift alone, leaves 0 and goes to the base
  // class.
  int code = evenement->key() == Qt::Key_Backspace ? 8 : 0;
  if (code == 0 && !evenement->text().isEmpty()) code = evenement->text().at(0).unicode();
  if (code == 0) {
    QWidget::keyPressEvent(evenement);
    return;
  }
  // The keypad's minus is kept a minus only by date fields: here it is the digit row's 6.
  analyser([&](AnalyseurSaisie& a) {
    SaisiePrestaTouche(a, etat_, code, chaine_, ligne_, false);
    curseurVisible_ = true;
    update();
  });
}

void BoiteSaisieActes::focusInEvent(QFocusEvent* evenement) {
  QWidget::focusInEvent(evenement);
  // The flags change after the parser call, so if it throws the box keeps its earlier background
  // and caret state.
  analyser([&](AnalyseurSaisie& a) {
    a.AfficherSaisiePresta(chaine_, ligne_);
    enSaisie_ = true;
    curseurVisible_ = true;
    setCouleursFond(fondSaisie_, fondNormal_);
    update();
  });
}

void BoiteSaisieActes::focusOutEvent(QFocusEvent* evenement) {
  QWidget::focusOutEvent(evenement);
  // Set as the last act of the step, so that an Erreur on the way leaves it false and no end of
  // entry is signalled.
  bool fini = false;
  analyser([&](AnalyseurSaisie& a) {
    qint16 nb = 0;
    QList<tSaisieActe> actes;
    enErreur_ = a.AnalyserSaisiePresta(chaine_, actes, nb, ligne_);
    actes_ = actes.mid(0, nb);
    enSaisie_ = false;
    curseurVisible_ = false;
    setCouleursFond(fondSaisie_, fondNormal_);
    update();
    fini = true;
  });
  // Emitted once the members hold the new result, so a slot can already read actes() and
  // enErreur().
  if (fini) emit saisieTerminee(enErreur_);
}

}  // namespace velorand::caresheet
