// Start and end of the library, run by the loader when the process loads and
// unloads it, and the exports of the frame.

#include <cstdlib>
#include <cstring>

#include "codec/tools.h"
#include "frame/bibliotheque_sv.h"
#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "frame/structures.h"
#include "orvosv32.h"
#include "platform/messagebox.h"
#include "velorand/workspace.h"
#include "traces/tracerbloc.h"

namespace orvosv {

namespace {

void ArretBibliotheque();

// The results are not examined: loading always succeeds, and a failed
// initialisation shows in the codes of later calls.
__attribute__((constructor)) void DemarrageBibliotheque() {
  // What the library writes in the workspace (traces, received mail, scratch
  // files) stays its user's, even under a host with a looser umask. The
  // workspace itself is the host's to make.
  velorand::workspace::makePrivate(false);
  platform::ChargementEnCours(true);
  // Emptied without reading the settings: nothing is handed out yet.
  ContexteBibliotheque::Instance().StructuresSortie().RemoveAll();
  ORVOSV_SRT_InitLIB(0);
  ORVOSV_STS_InitLIB();
  ORVOSV_InitLIB();
  ORVOSV_ActiverTrace();
  platform::ChargementEnCours(false);
  // Registered once the SESAM-Vitale libraries are loaded: at exit the end then
  // runs before their own static objects are destroyed.
  std::atexit(ArretBibliotheque);
}

void ArretBibliotheque() {
  ContexteBibliotheque::Instance().Vider();
  ORVOSV_TermLIB();
  ORVOSV_SRT_TermLIB();
  ORVOSV_STS_TermLIB();
}

}  // namespace
}  // namespace orvosv

using namespace orvosv;

extern "C" {

int32_t ORVOSV_VersionNumber(void) try {
  return ORVOSV_VERSION;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_VersionNumber");
}

int32_t ORVOSV_VersionString(char* buffer, int32_t size) try {
  static constexpr char Version[] = "Version 3.50/32 bits";
  constexpr int32_t longueur = sizeof Version - 1;
  if (size <= 0 || !buffer) return ErreurInterneSV(ORVOSV_ERR_TAILLE);
  if (size < longueur + 1) return ErreurInterneSV(ORVOSV_ERR_BUFFER_TROP_PETIT);
  std::memcpy(buffer, Version, sizeof Version);
  return longueur;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_VersionString");
}

int32_t ORVOSV_InitLIB(void) try {
  int32_t erreur = 0;
  auto init = LierSV<SSV_InitLIB2_Fn>(DllSSV, "SSV_InitLIB2", erreur);
  if (!init) return erreur;
  return init(CheminSesamIni().c_str());
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_InitLIB");
}

int32_t ORVOSV_TermLIB(void) try {
  return TerminerBibliothequeSV(DllSSV, "SSV_TermLIB");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TermLIB");
}

int32_t ORVOSV_RecupStruct(int32_t index, char* buffer, int32_t size) try {
  if (size <= 0 || !buffer) return ErreurInterneSV(ORVOSV_ERR_TAILLE);
  auto& contexte = ContexteBibliotheque::Instance();
  const DataBlocArray& sortie = contexte.StructuresSortie();
  if (index < 0 || index >= sortie.GetCount()) return ErreurInterneSV(ORVOSV_ERR_STRUCTURE_ABSENTE);
  if (contexte.TraceSortie()) TracerBloc(*sortie.GetAt(index), Ansi("Structure récupérée").c_str(), false, true);
  // Straight from the group's bytes: no object made for it.
  const int32_t n = sortie.EcrireBufferVB(index, buffer, size);
  if (n < 0) return ErreurInterneSV(n);
  return sortie.GetType(index);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RecupStruct");
}

}  // extern "C"
