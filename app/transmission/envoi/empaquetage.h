#pragma once
// Packing: the lots to send (state 0 or 1) grouped by emitter and file key,
// each group formatted by the service library into one file of the emitter's
// Out folder under a six-digit name, its lots moved to state 5 and its
// invoices marked sent, in one unit of work. The file is whole in the Out
// folder before the unit commits; a group that fails is rolled back, its file
// removed, and the next group goes on. Lots are taken with an update
// conditioned on their state inside the unit, so two runs never pack one lot.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

struct OptionsEmpaquetage {
  bool interactif = true;  // service errors shown in a box (always written to the event log)
  // Called before each group is formatted (group index from 0); tests use it.
  std::function<void(int)> avantFormatage;
};

struct ResultatEmpaquetage {
  QStringList fichiers;    // files written, full paths, in order
  QList<qint32> lots;      // lots packed
  int groupesEnEchec = 0;  // groups rolled back
  QStringList misDeCote;   // Out files no lot named, moved to the Div folder
  bool verrouPris = true;  // false: another run was packing into this mailbox root
};

// The smallest six-digit name from "000001" that `pris` does not hold; empty when all are taken.
QString NomFichierLibre(const QSet<QString>& pris);

// Moves every file of the Out folders that no lot names into its mailbox's
// Div folder, with one event-log line each. Returns the new paths.
QStringList MettreDeCoteFichiersSansLot(ContexteApplication& ctx);

// Packs every lot to send. The sweep above runs first, under the same lock.
ResultatEmpaquetage EmpaqueterLots(ContexteApplication& ctx, const OptionsEmpaquetage& options = {});

}  // namespace velorand::transmission
