#include "velorand_dossiers.h"

#include <filesystem>

// The folders come as definitions on this file's compile line only.
namespace velorand::testing {

std::string dossierSource() { return VELORAND_SOURCE_DIR; }
std::string dossierBin() { return VELORAND_BIN_DIR; }
std::string dossierLib() { return VELORAND_LIB_DIR; }
std::string dossierSesam() { return VELORAND_SESAM_DIR; }
std::string dossierServeursEssai() { return VELORAND_TESTSERVERS_DIR; }
std::string dossierEssaiOrvosv32() {
  std::error_code e;
  return std::filesystem::exists(VELORAND_ESSAI_ORVOSV32_DIR "/liborvosv32.so", e) ? VELORAND_ESSAI_ORVOSV32_DIR : "";
}

}  // namespace velorand::testing
