#pragma once
// What the transmission asks of the areas above it: the accounting link of
// the payments. The program builds them once (shell/programme) and checks
// that none is missing; a test sets on its own context those it needs.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// TransfertRSPLb2035: the reception's payments appended to the returns file
// `chemin`, marked treated with mode 6.
using TransfertRSP = std::function<int(ContexteApplication& ctx, qint32 identrsp, int mode, const QString& chemin)>;
// SupprimerFSELb2035: the accounting rows of a removed invoice.
using SuppressionFSELb2035 = std::function<void(ContexteApplication& ctx, qint32 numero)>;

struct ServicesTransmission {
  TransfertRSP transfertRSPLb2035;             // unset: nothing is written
  SuppressionFSELb2035 suppressionFSELb2035;   // unset: nothing is removed
};

}  // namespace velorand::transmission
