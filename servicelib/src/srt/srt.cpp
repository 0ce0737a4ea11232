// SRT exports (CCAM reference and rules): start and end of the library.

#include "frame/bibliotheque_sv.h"
#include "frame/parametres.h"
#include "orvosv32.h"

using namespace orvosv;

extern "C" {

// Mode 2 selects the second SESAM-Vitale configuration ([Options] Sesamini2).
// The code comes back unfiltered: the program accepts "already initialised".
int32_t ORVOSV_SRT_InitLIB(int32_t mode) {
  int32_t erreur = 0;
  auto init = LierSV<SRT_InitLIB2_Fn>(DllSRT, "SRT_InitLIB2", erreur);
  if (!init) return erreur;
  return init((mode == 2 ? CheminSesamIni2() : CheminSesamIni()).c_str());
}

int32_t ORVOSV_SRT_TermLIB(void) { return TerminerBibliothequeSV(DllSRT, "SRT_TermLIB"); }

}  // extern "C"
