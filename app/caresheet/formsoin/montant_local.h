#pragma once
// Amounts as the user types and reads them: the decimal separator of the
// user's locale ("0,50" is fifty cents in French), a point accepted too.

#include "common/montant.h"

#include <QChar>
#include <QString>

#include <optional>

namespace velorand::caresheet {

QChar SeparateurDecimalUtilisateur();
// "1234,50": two decimals, the user's separator, no grouping.
QString MontantLocal(const Montant& m);
// A typed amount; more than two decimals are rounded as every amount is.
// None: not a number (empty included).
std::optional<Montant> LireMontantLocal(const QString& texte);

// The payment panel's currency conversion: unchanged when both currencies
// are the same (1 euro, 0 franc), else at 6.55957 francs to the euro,
// rounded to cents.
Montant ConvertirDevise(const Montant& m, int deviseDepart, int deviseArrivee);

}  // namespace velorand::caresheet
