#pragma once
// Francs and euros: the one place where an amount changes currency. The rate
// is 6.55957 francs to the euro; each conversion rounds its result to the
// cent with the program's amount rounding. Two currencies are in play: the
// tariffs' (ctx.parametres.devisetarifs, 1 euros, 0 francs) and the one the
// payments are typed in (the care sheet's, caresheet/monnaie_feuille.h).

#include "common/montant.h"
#include "common/contexte.h"

namespace velorand {

// 6.55957 francs for one euro.
inline constexpr Decimal TauxFrancEuro() { return Decimal(655957, 5); }

// The converted amount to the cent, halves away from zero, taken from the
// exact value: the amount rounding's three-decimal step would turn
// 15.2449 into 15.25.
inline Montant AuCentime(const Decimal& valeur) { return Montant::ArrondiMontant(valeur.arrondiDemiEloigne(2)); }

inline Montant EurosVersFrancs(Montant euros) { return AuCentime(euros * TauxFrancEuro()); }

inline Montant FrancsVersEuros(Montant francs) {
  // francs / 6.55957 = centimes x 1000 / 655957 units, kept to six decimals
  // (truncated: the rounding to cents looks at the third only).
  const __int128 n = static_cast<__int128>(francs.centimes()) * 1000000000 / 655957;
  return AuCentime(Decimal(static_cast<qint64>(n), 6));
}

// A text read as an amount (point or comma), then into francs.
inline Montant EurosVersFrancsTexte(const QString& texte) { return EurosVersFrancs(Montant::DepuisTexte(texte)); }

// An amount typed in the payments' currency, in the tariffs' currency.
inline Montant VersMonnaieCourante(Montant montant, int monnaietarif, int monnaierecettes) {
  if ((monnaietarif != 0) == (monnaierecettes != 0)) return montant;
  return monnaietarif != 0 ? FrancsVersEuros(montant) : EurosVersFrancs(montant);
}

// An amount of the tariffs' currency, in the payments' currency.
inline Montant VersAutreMonnaie(Montant montant, int monnaietarif, int monnaierecettes) {
  if ((monnaietarif != 0) == (monnaierecettes != 0)) return montant;
  return monnaietarif == 0 ? FrancsVersEuros(montant) : EurosVersFrancs(montant);
}

inline int MonnaieTarif(const ContexteApplication& ctx) { return ctx.parametres.devisetarifs != 0 ? 1 : 0; }

}  // namespace velorand
