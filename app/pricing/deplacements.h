#pragma once
// Travel allowances: the base of a flat travel allowance (ID, IF, IFA and the
// auxiliaries' IFN, IFO, IFP, IFR, IFS) or of a kilometre allowance (IK, IKM,
// IKS): the fee bounded by the regulated amount of prixdep for the
// practitioner's speciality, convention and zone at the care date.

#include "common/montant.h"

#include <QDate>
#include <QString>

namespace velorand::data {
class BasesDonnees;
}

namespace velorand::pricing {

// The regulated amount of one flat travel fee of the auxiliaries (IFN, IFO,
// IFP, IFR, IFS), per unit: it has no column in prixdep.
inline constexpr Montant kForfaitDeplacementAuxiliaire = Montant::DepuisCentimes(400);

// The travel table: prixdep + the euro suffix ("" or "e"), else Erreur (13).
QString TablePrixDeplacements(const QString& suffixeeuro);

// One travel act slot; base is written back. Speciality, convention and zone
// are numeric texts; one that is not a number matches no row.
struct ActeDeplacement {
  QDate date;  // the care date
  QString categorie;
  QString convention;
  QString specialite;
  QString acte;
  QString zone;
  Decimal quantite;
  Montant montantPaye;
  Montant base;
  int denombrement = 1;
};

// 1 the base was computed; -2 category neither "R" nor "A"; -17 convention
// not 0 to 3 (ID, IF); -18 no prixdep row, or not a travel code of a
// category "R" practitioner; 0 not a travel code of category "A", or an IF
// without a row. The base is left alone or set as each rule says.
int CalculerIndemniteDeplacement(data::BasesDonnees& bases, const QString& suffixeeuro, ActeDeplacement& acte);

}  // namespace velorand::pricing
