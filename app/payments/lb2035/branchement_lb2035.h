#pragma once
// What the accounting link answers of the areas below it that call it: the
// care sheet's bank list, the transmission run's returns, the preparation
// window's removal of an invoice and the terminal's unload. The program puts
// them into its services (shell/programme); a test into its context's.

namespace velorand {
struct ServicesAires;
}  // namespace velorand

namespace velorand::payments::lb2035 {

void BrancherLienLb2035(ServicesAires& services);

}  // namespace velorand::payments::lb2035
