#pragma once
// Who a compulsory insurer is: the recipient body of table orgadest as a
// ready-made text (name, regime label, address, telephone numbers).

#include "data/bases.h"

#include <QString>

namespace velorand::data {

// By regime, caisse and centre. A caisse or centre that is not a number where
// the table holds numbers raises ErreurBase.
QString InfoRegimeDestinataire(BasesDonnees& base, const QString& regime, const QString& caisse,
                               const QString& centre, bool multiligne);
// The same; for regime 3 caisse and centre are the recipient and the data-processing centre.
QString InfoRegimeDestinataireInfo(BasesDonnees& base, const QString& regime, const QString& caisse,
                                   const QString& centre, bool multiligne);

}  // namespace velorand::data
