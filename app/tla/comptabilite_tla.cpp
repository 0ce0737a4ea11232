/*
 * Keeps one program-wide transfer function: setting it replaces the previous one, and it stays
 * empty until then.
 */
#include "tla/comptabilite_tla.h"

namespace velorand::tla {

namespace {
TransfertFactureStockee& Transfert() {
  static TransfertFactureStockee t;
  return t;
}
}  // namespace

void DefinirTransfertFactureStockeeLb2035(TransfertFactureStockee transfert) { Transfert() = std::move(transfert); }
const TransfertFactureStockee& TransfertFactureStockeeLb2035() { return Transfert(); }

}  // namespace velorand::tla
