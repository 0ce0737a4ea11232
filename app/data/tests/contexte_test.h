#pragma once
// A context as the tests of a workstation build it: the workspace's SQLite
// bases and its main INI, the service library looked for in the build.

#include "velorand_dossiers.h"
#include "data/tests/bases_test.h"

#include "common/contexte.h"

#include <memory>
#include <string>

namespace velorand::data::test {

inline std::unique_ptr<ContexteApplication> ContexteEspace(Dialogues& boites, const std::string& racine) {
  auto ctx = std::make_unique<ContexteApplication>(boites, QString::fromStdString(racine),
                                                   QString::fromStdString(velorand::testing::dossierLib()));
  ctx->bases = BasesDonnees::ouvrir(parametresSQLite(racine));
  ctx->fichierinilocal = QString::fromStdString(racine + "/etc/vlsoin.ini");
  return ctx;
}

}  // namespace velorand::data::test
