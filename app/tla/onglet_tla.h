#pragma once
// The TLA tab of the reader settings: the register's live rows, removing
// one, detecting a new terminal, a new numbering range for the connected one.

#include <QList>
#include <QString>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

struct LigneTLA {
  qint32 codeTLA = 0;
  QStringList colonnes;  // Version CdC, Version Logiciel, No Série, Type fonctionnel, Plage de numérotation
};
extern const QStringList EntetesGrilleTLA;

// ChargerListeTLA: the live rows, greatest header first.
QList<LigneTLA> ChargerListeTLA(ContexteApplication& ctx);

// bdel: asks, then flags the row of that codeTLA removed. True when removed.
bool SupprimerTLA(ContexteApplication& ctx, const LigneTLA& ligne);

// new: asks that the terminal be connected, then TLA_IdentifierNouveau; true when a row was added.
bool DetecterNouveauTLA(ContexteApplication& ctx);

// majplage: a new range for the connected, empty terminal. After the
// terminal took it, its live row is flagged removed and a row with the same
// identification and the new header added, in one unit of work, so that
// the range is never proposed again. True when changed.
bool ChangerPlageTLA(ContexteApplication& ctx);

}  // namespace velorand::tla
