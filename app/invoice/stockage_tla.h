#pragma once
// What the portable terminal's return of visit asks of the invoice storage:
// the header row of an invoice made on the terminal and the recording of its
// payments. Given once by the program (and by the tests that run the unload).

namespace velorand::invoice {

void BrancherStockageTLA();

}  // namespace velorand::invoice
