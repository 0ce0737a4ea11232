#pragma once
// What the portable terminal's return of visit asks of the invoice storage:
// the header row of an invoice made on the terminal and the recording of its
// payments (services.tla.retourVisite). Given by the program (and by the tests
// that run the unload).

namespace velorand {
struct ServicesAires;
}

namespace velorand::invoice {

void BrancherStockageTLA(ServicesAires& services);

}  // namespace velorand::invoice
