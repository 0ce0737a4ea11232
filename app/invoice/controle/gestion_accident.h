#pragma once
// The work-accident rules of the insurers (table gestionAccident): whether a
// regime handles the risk itself, and whether an insurer accepts a
// work-accident FSE, one for first care, one sent to the organisation on the
// card. Codes may be texts or numbers; trimmed, a code that is not a number
// counts as 0 and is compared numerically. The most specific row wins (the
// exact caisse over caisse 0, then the exact centre over centre 0). -1 when
// allowed, 0 when not or when no row matches.

#include <QString>

namespace velorand {
namespace data {
class BasesDonnees;
}

namespace invoice {

// 0 for a regime that is not a number.
int RisqueATGere(data::BasesDonnees& base, const QString& regime);
int FseATAutorisee(data::BasesDonnees& base, const QString& regime, const QString& caisse, const QString& centre);
int FseATPremiersSoins(data::BasesDonnees& base, const QString& regime, const QString& caisse, const QString& centre);
int FseATCaisseCarte(data::BasesDonnees& base, const QString& regime, const QString& caisse, const QString& centre);

}  // namespace invoice
}  // namespace velorand
