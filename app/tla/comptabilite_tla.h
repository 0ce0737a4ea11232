#pragma once
// What the terminal's unload asks of the accounting link (payments, above
// it): the transfer of each invoice it creates to the accounting program
// (TransfertFactureStockeeLb2035 with mode 2), given once by the program.
// Unset (tools, tests): nothing is transferred.

#include <QtGlobal>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// True when the invoice's records are in the receipts file.
using TransfertFactureStockee = std::function<bool(ContexteApplication& ctx, qint64 code, int mode)>;
void DefinirTransfertFactureStockeeLb2035(TransfertFactureStockee transfert);
const TransfertFactureStockee& TransfertFactureStockeeLb2035();

}  // namespace velorand::tla
