#pragma once
// The purge run: thirteen items (elements_purge.h), each one unit of work
// over the billing base (the sending base is the same base) with the files
// it removes, then the common end; the trimming of the event log.
//
// A file is removed inside its item's unit, before the commit: a crash then
// leaves at worst rows whose files are gone, which the next run's absent-file
// step drops, never a received file without its row (the transmission run
// would take it again). A row whose file cannot be removed is kept.

#include "invoice/stockage.h"
#include "transmission/etats_lot.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::maintenance {

// Why an invoice that its date would purge (items 0, 2 and 3) is kept: it
// is not settled. The first that holds, in this order.
enum class RaisonGarde { Aucune, RejeteeNonTraitee, LotNonAcquitte, SigneeNonEnvoyee, PaiementAttendu };

// The invoice's state (invoice::EtatDe) and its lot's: refused or to be
// processed by hand; in a lot neither acknowledged nor processed by hand, or
// sent without such a lot; signed and never sent; else a payment still
// expected from a paying body (a row of it with typetierspayant set).
// `lotTrouve`: its SDES_NO_LOT names a lot row, whose ENV_ETAT gives `etatLot`.
RaisonGarde RaisonDeGarder(const invoice::DrapeauxFacture& d, bool lotTrouve,
                           std::optional<transmission::EtatDuLot> etatLot, bool paiementAttendu);
// The reason as the purge report shows it.
QString TexteRaisonGarde(RaisonGarde r);

// NbEnregSupprimes: rows removed by committed units; NbFichiersSupprimes:
// files removed (a removed file stays removed whatever becomes of its unit).
// What committed units kept: invoices by their reason (each counted once over
// the items of a run), the lots kept for them, the expected amounts kept with
// their invoice.
struct CompteursPurge {
  qint32 NbEnregSupprimes = 0;
  qint32 NbFichiersSupprimes = 0;
  QHash<qint64, RaisonGarde> facturesGardees;
  QSet<qint64> lotsGardes;
  qint32 montantsGardes = 0;
};

// The report's lines on what was kept and why; empty when nothing was.
QString TexteGardes(const CompteursPurge& c);

class ExecutionPurge {
 public:
  explicit ExecutionPurge(ContexteApplication& ctx) : ctx_(ctx) {}

  // PurgerElement: item 0 to 12 with keeping time `duree` (0 to 7), then the
  // common end, in one unit of work. True when both ran; false when an error
  // stopped the item: it is shown and written to the event log, the unit is
  // rolled back. Another item number: "Type de purge non implémentée...",
  // then the common end alone.
  bool PurgerElement(int item, int duree, const QDate& aujourdhui = QDate::currentDate());

  CompteursPurge compteurs;

 private:
  ContexteApplication& ctx_;
};

// PurgerJournal: keeps a full copy of the event log in Velorand.log.old and
// writes the log anew without the lines dated on or before the cutoff (their
// first 10 characters a date "dd/MM/yyyy"); any other line stays. The log is
// replaced whole (a temporary file renamed into place). False when it could
// not be trimmed (no log, a copy or write refused): the log is left as it was.
bool PurgerJournal(ContexteApplication& ctx, int duree, const QDate& aujourdhui = QDate::currentDate());

// The text of the run's error: "Erreur n pendant la purge : description".
QString TexteErreurPurge(int numero, const QString& description);

}  // namespace velorand::maintenance
