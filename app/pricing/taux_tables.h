#pragma once
// The AMO rate tables and their lookups: tauremb1 (rates by regime,
// category, coverage code and date), prestadiv (theoretical general-regime
// rate), the numbered lists T20X (specialities) and T21X (acts). Read-only;
// every value is bound. Errors of the database engine rise to the caller.

#include "pricing/calcul_taux.h"

#include <QString>

namespace velorand::pricing {

// The rate and justification of the request from tauremb1: the rows of the
// regime (then, when it has none, of any regime) for the category, the code
// (its ALD code 4, 5 or 6 read as 0) and the rights date, read in the table's
// key order. A row naming the act or an accident condition that applies is
// taken at once; among the general rows the last one read gives the answer.
// Regime 7 with a general-regime situation code (positions 2-3 "01") is
// looked up for any regime and 99 is written into the request's regime.
// Status 1, -8 (the general answer is -1/-1 or less) or -10 (Null in the row taken).
int ChercherTauxRemboursement(data::BasesDonnees& bases, DemandeTaux& demande);
// The same lookup for any regime; the request's regime is kept.
int TauxTousRegimes(data::BasesDonnees& bases, DemandeTaux& demande);
// trtheorRGA of the act's prestadiv row, justification 0: status 1; no row
// or an empty (Null) rate: rate 0, status -8.
int TauxTheoriqueRGA(data::BasesDonnees& bases, const QString& acte, int& taux, int& justification);
bool SpecialiteDansListeT20X(data::BasesDonnees& bases, int liste, int specialite);
bool ActeDansListeT21X(data::BasesDonnees& bases, int liste, const QString& acte);
// The regime carried by positions 2 and 3 of a coverage code: 01600 gives 16,
// 00100 gives 1, 0 without a leading digit there.
int RegimeDuCodeCouverture(const QString& couverture);

// A whole percent from a numeric column: Null stays none; a fraction goes to
// the nearest whole, halves to even (as the rates were always stored whole).
bool LirePourcentage(const QVariant& valeur, int& pourcentage);

}  // namespace velorand::pricing
