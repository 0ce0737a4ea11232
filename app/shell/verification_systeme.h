#pragma once
// The system check of the start-up: the CCAM convention set-up in
// orvosv32.ini, the service library's version, the SRT and STS libraries, the
// workstation's SESAM-Vitale components and the reader's software. A fatal
// finding shows its box and raises FinProgramme.

#include "common/contexte.h"

namespace velorand::shell {

// Reads ctx.fichierinilocal and ctx.parametres (sanslecteur, fichiersesamini);
// sets ctx.cartes.lecteurV140 and configposte.
void VerificationSysteme(ContexteApplication& ctx);

// Writes "0" into each display and trace switch of orvosv32.ini [Options]
// that reads empty.
void ReinitOptionsTraceSSV(const ContexteApplication& ctx);

// A number as the messages write it: a blank before it unless negative.
QString NombreMessage(long n);

}  // namespace velorand::shell
