#pragma once
// Help, the event log and the outside tools of the main window's menus. Every
// program starts from its path and an argument list, never through a shell;
// documents and web pages open with the desktop's handler.

#include "common/contexte.h"

#include <QString>

#include <functional>

namespace velorand::shell::commandes {

// The question before handing the workstation to a tool; true for Yes.
bool ConfirmerQuitterPourOutil(ContexteApplication& ctx);

// Maintenance tool: the question, then VLmaint of the program folder. True
// when it started (the program is then to end at once); its absence is told.
bool LancerMaintenance(ContexteApplication& ctx);
// Installation assistant: the same with vlinst, taken from C:\velorand when
// the program folder lies under the installation server ([Orvomaj]
// serveurdeveloppement).
bool LancerInstallation(ContexteApplication& ctx);

// The help file (FichierAide) with the desktop's handler; nothing without one.
void OuvrirAide(ContexteApplication& ctx);

// The event log in Orvopad of the program folder (else of C:\velorand);
// without either, in the program's own read-only viewer.
void VoirJournal(ContexteApplication& ctx, const std::function<void(const QString& chemin)>& visionneuse);

// [general] siteTS with the desktop's handler, when it is an http or https
// address of more than 10 characters; anything else is not opened.
void OuvrirTeleservicesAM(ContexteApplication& ctx);

// The copy of the general parameter file to put back: the last of the
// unbroken run 001, 002... beside it (0: none). -1 when the run is too long.
int DerniereCopieIni(const QString& fichierIni);
// Restores [general] velorandini from its last saved copy, after the question,
// replacing it atomically; every failure is told in French.
void RestaurerVelorandIni(ContexteApplication& ctx);

}  // namespace velorand::shell::commandes
