#pragma once
// choixremplace "Choix Praticien remplacé", shown by the practitioner card's
// reading for a substitute's situation.

#include "cards/cps/remplacements.h"

class QWidget;

namespace velorand::cards {

// The chosen row's key, RemplacementAnnule for Annuler, Escape or the close
// box. The first row is selected when the window opens.
qint32 ChoisirPraticienRemplace(QWidget* parent, const QList<Remplacement>& remplacements);

}  // namespace velorand::cards
