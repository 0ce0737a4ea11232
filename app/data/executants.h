#pragma once
// The executing practitioner (executant) read from a second practitioner card.

#include "data/carte_ps.h"
#include "data/bases.h"

#include <QString>

namespace velorand::data {

// The billing number as table executants keeps it: the leading number of the
// card's text on at least eight digits ("1234567" gives "01234567").
QString IdentFacExecutant(const QString& texteCarte);

// Makes sure the executant of situation `situation` of the second card
// (carte2: bloc1cps2, situcps2) has a row in executants, adding one the first
// time. Looked up by the normalised billing number, so a number of another
// shape is found again. Returns true when a row was added.
bool ChargerExecutant(BasesDonnees& base, const DonneesCPS& carte2, int situation);

}  // namespace velorand::data
