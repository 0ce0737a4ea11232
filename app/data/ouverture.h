#pragma once
// Start-up opening of the bases into the application context.

#include "common/contexte.h"

namespace velorand::data {

// Reads the base settings of ctx.fichierinilocal, warns when the billing or
// sending path names the delivered reference base, opens every base and keeps
// them in ctx.bases. When the billing base was created now (a new workspace),
// the workspace's reference base is created too, unless a file holds its
// place; a failure there is said and does not stop the start. Failures the user does not see go to the event log. An
// unopenable base raises ErreurBase and leaves ctx.bases unset.
void OuvrirBases(ContexteApplication& ctx);

}  // namespace velorand::data
