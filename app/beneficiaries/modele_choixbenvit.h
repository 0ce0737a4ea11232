#pragma once
// The form-state model of choixbenvit (common/formulaire/modele_formulaire.h)
// with the controls of the design and their design captions, each control's
// caption in its text. A click through it is a user's click. The window
// mirrors it both ways, tests drive it without a window.

#include "common/formulaire/modele_formulaire.h"

namespace velorand::beneficiaries {

using Genre = GenreControle;
using Evenement = velorand::Evenement;
using Controle = EtatControle;

// Back colours the display sets.
constexpr qint32 kFondBouton = -1;          // the system button face
constexpr qint32 kFondOrangeClair = 8438015;  // red 255, green 192, blue 128

class ModeleChoixBenvit : public ModeleFormulaire {
 public:
  ModeleChoixBenvit();
};

}  // namespace velorand::beneficiaries
