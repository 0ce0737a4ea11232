#pragma once
// Loading the signed workstation invoices selected in the preparation
// window's TLA tab into the connected portable terminal (bTLA4), or into a
// terminal simulator (bTLA6). Each selected row gives at most one loading
// call: an FSE alone, a DRE alone, or an FSE with its DRE (a paired DRE
// travels with its FSE and is passed over).
//
// Every invoice the library accepted is recorded (state 1, the serial
// number, one more loading) in one unit of work per call, with the group the
// library returned for it (156 or 166) when it came back; an accepted
// invoice whose group did not come back is recorded all the same and named
// in a box at the end: it is in the terminal, and loading it again would
// put a second copy there. A database failure rolls that unit back, is
// reported, and the walk goes on. One terminal sequence runs at a time.

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

enum class GenreUnite { FSESeule, DRESeule, FSEEtDRE, Aucune };
// The unit of a listed invoice (empty pairing numbers count as 0).
GenreUnite GenreDe(const QSqlRecord& entete);

// The emitter passed to the library: the invoice's SDES_NO_EMETTEUR, or in
// replacement mode the billing number and key of the card situation in use.
QString EmetteurChargement(ContexteApplication& ctx, const QSqlRecord& entete);

struct BilanChargement {
  bool lance = false;            // the checks passed and the walk ran
  QList<qint32> chargees;        // recorded with their 156 or 166 group
  QList<qint32> sansGroupe;      // accepted, recorded, their group did not come back
  QList<qint32> refusees;        // the library refused the unit (its box shown)
  QList<qint32> nonEnregistrees; // accepted but the recording failed (reported)
};

// The terminal operations the loading needs (the terminal area's routines
// by default, see terminal_tla.h).
struct OperationsTerminal {
  std::function<qint32()> identifierConnecte;
  std::function<int(qint32 code)> version140;
  std::function<int(qint32 idps, bool verifier, bool identifier)> praticienAutorise;
  std::function<QString()> numeroSerieConnecte;
};
OperationsTerminal OperationsParDefaut(ContexteApplication& ctx);

// bTLA4 for the practitioner `idps` and the selected rows (in grid order):
// versionTLA from the connected terminal; with a 1.3x terminal, any row that
// is not an FSE alone refuses the whole loading; the practitioner must have
// every terminal function (2) and the serial number must be readable. After
// the walk with a 1.3x terminal, the notice that some data could not be
// ciphered.
BilanChargement ChargerFacturesTLA(ContexteApplication& ctx, qint32 idps, const QList<QSqlRecord>& selection,
                                   int& versionTLA, const OperationsTerminal& operations);

// bTLA6: the two prompts of the simulator, and between them (when a
// practitioner is chosen) the same calls, with no check and nothing recorded.
void ChargerSimulateurTLA(ContexteApplication& ctx, bool praticienChoisi, const QList<QSqlRecord>& selection);

}  // namespace velorand::tla
