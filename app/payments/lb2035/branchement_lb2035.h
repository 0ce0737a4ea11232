#pragma once
// The accounting link given once by the program to the areas below it that
// call it: the care sheet's bank list, the transmission run's returns, the
// preparation window's removal of an invoice and the terminal's unload.

namespace velorand::lb2035 {

void BrancherLienLb2035();

}  // namespace velorand::lb2035
