#pragma once
// The controls of the care-sheet form Formsoin as one data table: name (an
// element of a control array carries its index, "Check1(0)"), kind, parent,
// caption, hint, visibility and place at design (twips, in the parent). The
// model starts from it, the window builds its widgets from it, the layout
// moves what it places.

#include "common/formulaire/modele_formulaire.h"

#include <QList>
#include <QString>

namespace velorand::caresheet {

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

}  // namespace velorand::caresheet
