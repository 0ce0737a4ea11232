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

// effdata(index): erases on the connected terminal, for the current
// practitioner, the invoices made on it (1, "TLA"), the workstation invoices
// loaded (2, "PDT") or the beneficiary data (3, "BEN"), after its question.
// Each erase asked is written to the event log (practitioner, kind, code).
void EffacerDonneesTLA(ContexteApplication& ctx, int index);

// The support code word typed on the TLA tab: true when it was just
// completed (the erase buttons change visibility). `saisie` is kept between keys.
bool CodeEffacement(QString& saisie, QChar touche);

}  // namespace velorand::tla
