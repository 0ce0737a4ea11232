#pragma once
// The controls of the care-sheet form Formsoin as one data table: name (an
// element of a control array carries its index, "Check1(0)"), kind, parent,
// caption, hint, visibility and place at design (twips, in the parent). The
// model starts from it, the window builds its widgets from it, the layout
// moves what it places.

#include <QList>
#include <QRect>
#include <QString>

namespace velorand {

enum class GenreControle {
  Panneau,     // 3-D panel
  Cadre,       // frame with a caption
  Onglets,     // the tabbed area optfds
  Page,        // one tab of optfds ("optfds:0" ...)
  Etiquette,   // label
  Texte,       // text box
  Case,        // check box
  Case3D,      // 3-D check box (no caption of its own)
  Option,      // option button
  Combo,       // combo box
  Liste,       // list box
  Bouton,      // command button
  Bouton3D,    // 3-D command button
  Image,       // picture box
  Minuterie,   // timer, no widget
  Invisible,   // rich-text box, common dialog: no widget shown
};

struct DefinitionControle {
  QString nom;
  GenreControle genre;
  QString parent;  // "Formsoin" for the form itself
  QString legende;
  QString bulle;
  QRect dessin;    // twips, in the parent
  bool visible = true;
  QStringList elements;  // list items at design
};

// Names of an element of a control array.
inline QString Indice(const char* tableau, int i) {
  return QString::fromLatin1(tableau) + u'(' + QString::number(i) + u')';
}

// The form's controls at design, without the act-line elements 1 and above.
const QList<DefinitionControle>& ControlesFormsoin();
// The six controls of act line i (bta, datact, cp, ordo, prescs, sigpres), in that order.
QList<DefinitionControle> ControlesLigne(int i);
// The arrays of an act line, in the order the lines are loaded and unloaded.
const QStringList& TableauxLigne();

// Design sizes the layout reads.
namespace dessin {
constexpr int HauteurTexte = 285;     // a text box, the date box of a line (hL)
constexpr int HauteurEtiquette = 195;
constexpr int HauteurCase = 240;
constexpr int HauteurCombo = 315;
constexpr int HauteurTitre = 240;     // panel title labels
constexpr int HauteurEntetes = 400;   // act-grid column headings
constexpr int LargeurOptfds = 2370;
constexpr int LargeurRecto = 9000;
}  // namespace dessin

}  // namespace velorand
