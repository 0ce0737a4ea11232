#pragma once
// The folders of this build for the shared test headers, read from one
// compiled file, so that a header included everywhere holds no path.

#include <string>

namespace velorand::testing {

std::string dossierSource();
std::string dossierBin();
std::string dossierSesam();
// The tests' own liborvosv32.so folder; empty when it is not built.
std::string dossierEssaiOrvosv32();

}  // namespace velorand::testing
