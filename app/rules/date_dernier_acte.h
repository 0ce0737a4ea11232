#pragma once
// The latest act date of the sheet: the reference date of the rights, the
// pricing and the care-pathway rules. One rule for every reader: from
// 01/01/1900, the entry lines are read from line 0 up to the first one
// without a date, and each later date replaces the value. A line's date
// counts whether or not it holds an act yet (a card is read as soon as the
// first line is dated), and a date after an undated line does not count.

#include "sheet/etat_feuille.h"

#include <QDate>

namespace velorand::rules {

QDate DateDernierActe(const sheet::EtatFeuille& feuille);

}  // namespace velorand::rules
