#pragma once
// Forcing the next reception to process received files again: their rows of
// RECEPTION_ARL go, and with "RSP*" the payment returns and the payments
// expected from the paying bodies are set back, all in one unit of work.

#include "data/bases.h"

#include <QString>

#include <optional>

namespace velorand::shell::commandes {

// The criterion typed by the user (`*` any run, `?` one character, case
// ignored) as a LIKE pattern with '\' as its escape character.
QString MotifLikeCritere(const QString& critere);

// Deletes the reception rows whose file name matches the criterion; with
// "RSP*" exactly, also every payment return, and the payments of mode "9" are
// set to nothing paid, due from "CPAM" where the reconciliation had emptied
// their payer. Returns the number of reception rows deleted.
int ForcerRetraitement(data::BasesDonnees& bases, const QString& critere);

// Processed RSP files (reception rows named RSP...) whose file is no longer on disk.
int RspTraitesAbsents(data::BasesDonnees& bases);

// The invoice-number shift: moves the counter of stockage_DES forward by n
// numbers (1 to 10000) in one unit of work. Returns the next number, or 0
// when a header numbered 0 exists (nothing is done). Raises Erreur when the
// numbers would pass 999 999 999.
qint64 DecalerNumerosFacture(data::BasesDonnees& bases, int n);

// The answer of the shift box as its count: 1 to 10000, a half to the even
// number; nothing for any other answer.
std::optional<int> NombreDecalage(const QString& reponse);

// The number the answer of the export boxes starts with, rounded (a half to
// the even number); 0 when it does not start with a number.
qint64 NumeroEnTete(const QString& reponse);

}  // namespace velorand::shell::commandes
