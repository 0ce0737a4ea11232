#pragma once
// The act-string entry box of one entry line: a drawing surface over the
// line's prestasaisie, edited key by key through the parser, with the
// characters in error in red and the caret as a coloured glyph.

#include "caresheet/saisie_actes.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::caresheet {

class BoiteSaisieActes : public QWidget {
  Q_OBJECT

 public:
  // chaine: the line's prestasaisie, edited in place; environnement: what
  // the parser reads at each key (the care-sheet date may change); dialogues
  // shows the parser's messages (null: none shown).
  BoiteSaisieActes(EtatSaisieActes& etat, std::function<EnvironnementSaisie()> environnement, QString& chaine,
                   int ligne, Dialogues* dialogues, QWidget* parent = nullptr);

  // The caret glyph and colour ([options] caracterecurseur, couleurcurseur),
  // the backgrounds while edited (couleurzs) and otherwise (couleurpp).
  void setCurseur(QChar glyphe, const QColor& couleur);
  void setCouleursFond(const QColor& saisie, const QColor& normale);
  // The caret timer's blink.
  void setCurseurVisible(bool visible);
  bool curseurVisible() const { return curseurVisible_; }
  bool enSaisie() const { return enSaisie_; }
  const QString& chaine() const { return chaine_; }
  // The tokens and error state handed over when the box last lost the focus.
  const QList<tSaisieActe>& actes() const { return actes_; }
  bool enErreur() const { return enErreur_; }

  // The x position (in pixels) where each character and the caret are drawn, for tests.
  struct Dessin {
    QList<int> x;        // one per character
    int xCurseur = -1;   // -1: no caret drawn
  };
  Dessin dessin() const;

 signals:
  // Up and Down: the form moves to the previous or next entry line.
  void ligneSuivante(int sens);
  void saisieTerminee(bool enErreur);

 protected:
  void paintEvent(QPaintEvent* evenement) override;
  void keyPressEvent(QKeyEvent* evenement) override;
  void focusInEvent(QFocusEvent* evenement) override;
  void focusOutEvent(QFocusEvent* evenement) override;

 private:
  // Runs one analysis step, then shows the parser's messages.
  void analyser(const std::function<void(AnalyseurSaisie&)>& travail);

  EtatSaisieActes& etat_;
  std::function<EnvironnementSaisie()> environnement_;
  QString& chaine_;
  int ligne_;
  Dialogues* dialogues_;
  QChar glyphe_ = QLatin1Char('_');
  QColor couleurCurseur_ = QColor(0xC0, 0xC0, 0xC0);
  QColor fondSaisie_ = QColor(0xFF, 0xFF, 0xC0);  // &HC0FFFF, a BGR number
  QColor fondNormal_ = Qt::white;
  bool curseurVisible_ = false;
  bool enSaisie_ = false;
  QList<tSaisieActe> actes_;
  bool enErreur_ = false;
};

}  // namespace velorand::caresheet
