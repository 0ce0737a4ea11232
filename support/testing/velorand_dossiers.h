#pragma once
// The folders of this build for the shared test headers, read from one
// compiled file, so that a header included everywhere holds no path.

#include <string>

namespace velorand::testing {

std::string dossierSource();
std::string dossierBin();
std::string dossierLib();
std::string dossierSesam();
// The test servers' folder of this build (postgres/env, mail/env).
std::string dossierServeursEssai();
// The tests' own liborvosv32.so folder; empty when it is not built.
std::string dossierEssaiOrvosv32();

}  // namespace velorand::testing
