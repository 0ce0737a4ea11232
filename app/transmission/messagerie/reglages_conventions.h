#pragma once
// What the automatic convention update settings (ParamImportConventions) ask
// of the transmission: the practitioner's convention folder as the run reads
// it, the practitioner's mail address, and the processing of the waiting
// normed files with the import window the program gives.

#include "rules/conventions/reglages_import.h"

#include <functional>

namespace velorand {

struct ContexteApplication;

namespace transmission {

// `importer` stands for frmimptab (its ResultatImportTable, as OptionsRun::importerTable);
// unset: the files wait.
rules::complementaires::ServicesImportConventions ServicesReglagesConventions(
    ContexteApplication& ctx, std::function<int(const QString& chemin, int genre)> importer = {});

}  // namespace transmission
}  // namespace velorand
