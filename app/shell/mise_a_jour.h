#pragma once
// The hand-over to the update tool Orvomaj: its arguments file Orvomaj.ini in
// the Windows folder, and the tool started from its path setting (main INI
// [Orvomaj] programme, default <program folder>/Orvomaj) when that names an
// existing program.

#include "common/contexte.h"
#include "common/versions.h"

namespace velorand::shell {

// "02.04.00006" for 2.4.6.
QString TexteVersionMiseAJour(const VersionFichier& version);
// The program folder (the workspace root), trimmed, without a closing "/".
QString DossierProgramme(const ContexteApplication& ctx);
// The tool's path: [Orvomaj] programme of the main INI, else the program folder's Orvomaj.
QString CheminOrvomaj(ContexteApplication& ctx);

// Writes logiciel, cheminlogiciel, version and fichierini into [arguments]
// of Orvomaj.ini. False when the file could not be written.
bool EcrireArgumentsMiseAJour(ContexteApplication& ctx);

// At start-up: the arguments file, then the tool with -download or -verif
// when asked, without waiting. Every failure is silent.
void LanceMiseAJour(ContexteApplication& ctx);

// The Tools menu's update assistant: asks, writes the arguments file, starts
// the tool. True when the tool was started and the program must end at once.
bool LanceAssistantMiseAJour(ContexteApplication& ctx);

}  // namespace velorand::shell
