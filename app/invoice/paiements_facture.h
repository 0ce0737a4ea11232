#pragma once
// The payments of a stored invoice, from its number alone: the rebuild of
// its paiements rows from its stored unsigned groups, and the deletion of
// its paiements and actes rows. Each runs in one unit of work.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace velorand {

class Dialogues;

namespace data {
class BasesDonnees;
}

// Numbers from this one up are a portable terminal's own invoice numbers.
constexpr qint32 PremierNumeroTLA = 1000000;

struct ServicesPaiementsFacture {
  // EstActeDentaireCMU: a dental act of the complementary CMU.
  std::function<bool(const QString& code)> acteDentaireCMU;
  // The event-log line writer.
  std::function<void(const QString&)> journal;
};

enum class IssuePaiementsFacture { Ecrits, SansGroupes, Refuse };

// EnregistrerPaiementsFacture: replaces the invoice's paiements rows by the
// rows its stored groups give. A portable terminal's number (from
// PremierNumeroTLA up) is looked up in SDES_NO_FACT_TLA and replaced in
// `numero` by that invoice's SDES_CODE. Refused, with a box naming the
// invoice and nothing changed, when one of its rows went into a bank
// remittance or is an insurer payment already received. The deletion and
// the new rows are one unit of work. Raises on a database error.
// `idps` is the invoice's own practitioner, not the one logged in: on a
// workstation shared by several practitioners, rows filed under the current
// one would put another practitioner's money in his accounts.
IssuePaiementsFacture EnregistrerPaiementsFacture(data::BasesDonnees& bases, Dialogues& dialogues, qint32& numero,
                                                  qint32 idps, const ServicesPaiementsFacture& services);

// SupprimerReglementsFSE, SupprimerActesFSE: the log line, then the rows of
// the invoice, in one unit of work (the caller's when one is open). 0.
int SupprimerReglementsFSE(data::BasesDonnees& bases, qint32 numero, const std::function<void(const QString&)>& journal);
int SupprimerActesFSE(data::BasesDonnees& bases, qint32 numero, const std::function<void(const QString&)>& journal);

}  // namespace velorand
