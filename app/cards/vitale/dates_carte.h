#pragma once
// The converters of card dates (yyyymmdd, possibly followed by hhmm).

#include <QString>

namespace velorand::cards {

// "dd/mm/yyyy" from a numeric card date of 6 characters or more; any other text unchanged.
QString FormatDateCarte(const QString& texte);
// "yymmdd" from a numeric card date of 6 characters or more; "000000" otherwise.
QString DateCarteAAMMJJ(const QString& texte);

}  // namespace velorand::cards
