#pragma once
// The tariff tables edited by hand (regulated act prices, travel
// allowances): their names, the 30 tariff zones of the editor's lists, and
// the validity periods of one key. A new period replaces exactly its days:
// a row that began earlier ends the day before it, a row running past its
// end keeps a tail from the next day with its own amounts, the rows inside
// it go (the first one takes the new amounts and keeps its number).

#include "common/montant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace velorand::data {
class BasesDonnees;
}

namespace velorand::settings::tarifs {

// A zone item: its text and its code convention x 100 + zone.
struct ZoneTarif {
  const char* texte;
  int code;
};
extern const std::array<ZoneTarif, 30> kZonesTarifs;
inline int ConventionZone(int code) { return code / 100; }
inline int NumeroZone(int code) { return code % 100; }

// The open end a new period is offered.
inline QDate FinOuverte() { return QDate(2999, 12, 31); }

// "prixprest" or "prixprestE", "prixdep" or "prixdepE", "saisie_actes" or
// "saisie_actesE": one of the two fixed names, never the suffix as typed.
QString NomTableTarifs(const char* base, const QString& suffixeeuro);

// One key of a period table: its columns and values.
struct CleTarif {
  QStringList colonnes;
  QVariantList valeurs;
};

// One stored period with its amounts (an empty stored amount: none).
struct PeriodeTarif {
  QList<std::optional<double>> montants;
  QDate debut, fin;
};

// The rows of the key, newest start first.
QList<PeriodeTarif> LirePeriodes(data::BasesDonnees& b, const QString& table, const CleTarif& cle,
                                 const QStringList& colonnesMontants);

// Writes [debut, fin] with the amounts into the key, inside the caller's unit
// of work. numerote: the table numbers its rows (numero, greatest plus one,
// 0 in an empty table), taken inside that unit.
void EcrirePeriode(data::BasesDonnees& b, const QString& table, const CleTarif& cle,
                   const QStringList& colonnesMontants, const QList<Decimal>& montants, const QDate& debut,
                   const QDate& fin, bool numerote);

// Deletes the period of the key that starts on debut; false when there is none.
bool SupprimerPeriode(data::BasesDonnees& b, const QString& table, const CleTarif& cle, const QDate& debut);

// The unit of work of one pass over the table: the billing base locked, and on
// PostgreSQL the numbers of the table taken one workstation at a time.
void EnUnePasse(data::BasesDonnees& b, const QString& table, const std::function<void()>& travail);

// An amount as the boxes show it: "12,5", "" for none.
QString TexteMontant(const std::optional<double>& montant);
// The text of an amount box ("12,50", "12.50", "0,305", " 7 "), as typed: a
// rate may have three decimals, what is priced from it is rounded then. None
// when it is not a number.
std::optional<Decimal> LireMontant(const QString& texte);

}  // namespace velorand::settings::tarifs
