#pragma once
// Read-only lookups of one act code in the billing base (functional groups,
// nomenclature, dental acts, night and holiday majoration) and the tariff
// change of a personal act inside a period of copied dates. Every act code
// is a bound value: codes may hold apostrophes.

#include "common/montant.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::caresheet {

// The personal act table of the tariffs' currency: "saisie_actes" + suffix.
// The suffix comes from the settings and may only be empty or "e"; any
// other raises Erreur (13) naming it.
QString TableSaisieActes(const QString& suffixeeuro);

// prestations: "" when no row or Null.
QString LireGroupeFonctGeneral(data::BasesDonnees& bases, const QString& code);
QString LireGroupeFonctDetail(data::BasesDonnees& bases, const QString& code);
QString LireTypeNomenclature(data::BasesDonnees& bases, const QString& code);
// groupefonctgeneral is exactly "DENT" (and, for CMU, groupefonctdetail exactly "FCMU").
bool EstActeDentaire(data::BasesDonnees& bases, const QString& code);
bool EstActeDentaireCMU(data::BasesDonnees& bases, const QString& code);
// prestadiv.majnuit is exactly "O".
bool EstMajorationNuit(data::BasesDonnees& bases, const QVariant& code);

// Widens [premiere, derniere] to hold `nouvelle` (whole days).
void BornerDates(const QDate& nouvelle, QDate& premiere, QDate& derniere);

// True when the user accepted to take into account a tariff change of one of
// the acts of entry line `ligne` that falls strictly inside ]premiere,
// derniere[ (rows of saisie_actes + suffixeeuro for `specialite`, the
// practitioner's speciality without leading zero, then "ALL"). The question
// is asked once per matching row until a Yes.
bool ControleChangementTarif(ContexteApplication& ctx, const QDate& premiere, const QDate& derniere, int ligne,
                             const QString& specialite);

// The price of a personal act on a given date: ANCIEN_PRIX_ACTE up to
// ANCIEN_PRIX_DATE_FIN included, PRIX_ACTE after it (and whenever the old
// price or its end date is missing). None without a row for the speciality
// or "ALL" (the speciality's own row first), or without a price.
std::optional<Decimal> PrixActePersonnel(data::BasesDonnees& bases, const QString& suffixeeuro,
                                         const QString& specialite, const QString& acte, const QDate& date);

}  // namespace velorand::caresheet
