#pragma once
// The settings loader of the start-up (ChargeParametres): the main INI named
// by the command line, orvosv32.ini, the NomLAD check of galss.ini, the
// start-up keys into ctx.parametres, the system check, the bases, the PIN.

#include "common/contexte.h"

namespace velorand::shell {

class FenetresDemarrage;

// The main INI's file for a command line: empty gives "vlsoin.ini" in the
// Windows folder; otherwise the whole line, unchanged, as a path.
QString FichierIniLocal(const EspaceTravail& espace, const QString& ligneCommande);

// Sets ctx.fichierinilocal and ctx.parametres, runs VerificationSysteme and
// opens the bases. A fatal finding or a base that cannot be opened shows its
// box and raises FinProgramme.
// Refuses (message naming the file, event log, FinProgramme) a main INI that
// is missing, unreadable, empty or without the [general] section.
void VerifierFichierIni(ContexteApplication& ctx, const QString& ini);
void ChargeParametres(ContexteApplication& ctx, FenetresDemarrage& fenetres, const QString& ligneCommande);

// The NomLAD check of one galss.ini: corriger writes "Log_SV" over a value
// in another case (the WINNT folder's file); otherwise only warns.
void VerifierNomLAD(ContexteApplication& ctx, const QString& galss, bool corriger);

// The PIN form at start-up, which reads the CPS with each PIN typed until the
// card accepts it or the form is closed; the PIN is not kept afterwards.
// Its "Quitter Velorand" or idle time-out raises FinProgramme.
void DemanderCodePin(ContexteApplication& ctx, FenetresDemarrage& fenetres);

}  // namespace velorand::shell
