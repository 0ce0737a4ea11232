#pragma once
// Start-up opening of the bases into the application context.

#include "common/contexte.h"

namespace velorand::data {

// Reads the base settings of ctx.fichierinilocal, warns when the billing or
// sending path names the delivered reference base, opens every base and keeps
// them in ctx.bases. Failures the user does not see go to the event log. An
// unopenable base raises ErreurBase and leaves ctx.bases unset.
void OuvrirBases(ContexteApplication& ctx);

}  // namespace velorand::data
