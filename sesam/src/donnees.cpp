#include "donnees.h"

namespace sesam {

// The path lives in this one small object only: the stand-ins' own sources stay
// the same in a checkout elsewhere, and their compiled objects are reused.
std::string dossierDonnees() { return VELORAND_DONNEES_DIR; }

}  // namespace sesam
