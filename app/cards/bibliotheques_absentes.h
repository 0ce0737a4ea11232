#pragma once
// The SESAM-Vitale libraries that cannot be loaded from the folder of
// [Options] repdll (a practice's first start with repdll empty): the card
// polling would meet the same failure at every turn, so it is said once,
// with what to set, and the polling stops.

#include "common/dialogues.h"

#include <QString>

namespace velorand::cards {

// -90 (a library missing) and -91 (a function missing): nothing was called.
bool BibliothequeSVAbsente(int code);

// What the practice sets; fichierOrvosv32: the settings file holding repdll.
QString MessageBibliothequesSVAbsentes(const QString& fichierOrvosv32);

// Shows that message once a run for that file (both card pollings meet the
// failure, and the sheet turns them on again at each focus). `avant` not
// empty: that text, which names the key, then what follows from it, in one
// box (the start-up's).
void DireBibliothequesSVAbsentes(Dialogues& boites, const QString& fichierOrvosv32, const QString& avant = {});

}  // namespace velorand::cards
