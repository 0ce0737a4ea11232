#pragma once
// The services each lower area asks of a higher one (ctx.services), as the
// program answers them: the one place that says which area answers what.
// Built once at start-up; a service left unset stops the start.

#include "common/contexte.h"

#include <functional>

namespace velorand::shell {

// codePin2: the terminal's second PIN form, which the card windows made with
// the main window show. The windows made with the main window add theirs
// before the check: the executant's card reading, MtCompManuel's window, the form's STS call (its save,
// BranchementFeuille), the copies of stored sheets (printing::
// BrancherImpressionFeuille), the status bar's announcements, the convention
// editor's sheet reset and table editor and the return of visit's new sheet
// (FrmMain).
ServicesAires ServicesDuProgramme(std::function<void()> codePin2);

// Throws Erreur naming the first service left unset: the program does not
// start without every service.
void VerifierServices(const ServicesAires& services);

}  // namespace velorand::shell
