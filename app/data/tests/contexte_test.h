#pragma once
// A workstation's context for the tests that read cards and terminals
// through the service library of the build.

#include "common/tests/contexte_essai.h"
#include "data/tests/bases_test.h"

#include <memory>
#include <string>

namespace velorand::data::test {

// A workstation's context on a workspace and boxes the test keeps: its SQLite
// bases, the service library of the build.
inline std::unique_ptr<ContexteApplication> ContexteEspace(Dialogues& boites, const std::string& racine) {
  return velorand::testing::ContexteSurEspace({.racine = racine,
                                               .dialogues = &boites,
                                               .dossierBibliotheque = velorand::testing::dossierLib(),
                                               .bases = BasesEssai()});
}

}  // namespace velorand::data::test
