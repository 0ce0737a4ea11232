// STS exports (complementary tarification): start and end of the library.

#include "frame/bibliotheque_sv.h"
#include "frame/parametres.h"
#include "orvosv32.h"

using namespace orvosv;

extern "C" {

// The code comes back unfiltered: the program accepts "already initialised".
int32_t ORVOSV_STS_InitLIB(void) {
  int32_t erreur = 0;
  auto init = LierSV<STS_InitLIB2_Fn>(DllSTS, "STS_InitLIB2", erreur);
  if (!init) return erreur;
  return init(CheminSesamIni().c_str());
}

int32_t ORVOSV_STS_TermLIB(void) { return TerminerBibliothequeSV(DllSTS, "STS_TermLIB"); }

}  // extern "C"
