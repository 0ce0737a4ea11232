#include "zlib/temporaire.h"

#include <sys/stat.h>

#include "velorand/workspace.h"

namespace orvosv {

std::string DossierTemporaire() {
  const std::string dossier = velorand::workspace::root() + "/tmp/orvosv32";
  if (!velorand::workspace::makeDirs(dossier)) return {};
  // Received mail and lot copies may carry health data: owner only.
  if (::chmod(dossier.c_str(), 0700) != 0) return {};
  return dossier + "/";
}

}  // namespace orvosv
