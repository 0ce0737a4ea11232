#pragma once
// Key-by-key editing of an entry line's act string (prestasaisie) around the
// parser's caret, and what the entry box draws in red. The box itself is a
// thin widget over these.

#include "caresheet/saisie_actes.h"

#include <QList>
#include <QString>

namespace velorand::caresheet {

// A typed character (KeyPress): converted through the digit-row filter (the
// converted code is written back), then Backspace removes the character
// before the caret, a printable character other than the apostrophe is
// inserted upper-cased at the caret; the string is analysed again from the
// caret's group in every case.
void SaisiePrestaTouche(AnalyseurSaisie& analyseur, EtatSaisieActes& etat, int& code, QString& chaine, int ligne,
                        bool moinsPaveNumerique);

// Key codes of the special keys (KeyDown).
namespace touches {
constexpr int Fin = 35, Debut = 36, Gauche = 37, Droite = 39, Suppr = 46;
}
// End, Home, Left, Right move the caret; Delete removes the character after
// it and analyses again. True when the box must be redrawn (never for
// Delete at the end or an unknown key).
bool SaisiePrestaToucheSpeciale(AnalyseurSaisie& analyseur, EtatSaisieActes& etat, int touche, QString& chaine,
                                int ligne);

// For each character of the string (index 0 for position 1): it lies inside
// an error range.
QList<bool> CaracteresEnErreur(const QString& chaine, const QList<ErreurSaisie>& erreurs);

}  // namespace velorand::caresheet
