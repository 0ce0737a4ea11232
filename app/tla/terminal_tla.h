#pragma once
// The portable terminal (TLA) as the preparation window uses it: which
// terminal is connected and of which kind, its serial number, what a
// practitioner may do with it. The return of visit and the unloading of
// the beneficiaries: retour_visite.h.

#include "tla/acces_tla.h"
#include "tla/rapport_tla.h"

#include <QString>
#include <QtGlobal>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// TLA_IdentifierConnecte: the codeTLA of the connected terminal in table
// TLA (not removed, same identification, software version, serial number
// and FSE numbering header); 0 when it is not registered; -1 when the
// library fails (no box) or its identification group cannot be read (a box).
qint32 TLA_IdentifierConnecte(ContexteApplication& ctx);

// TLA_Version140: 1 for a registered terminal whose identification begins
// with "SV13", 3 with "SV14", else 0 (no row included).
int TLA_Version140(ContexteApplication& ctx, qint32 codeTLA);

// TLA_NumeroSerieConnecte: field 2 of the identification group; "" on a
// library failure, after its box (GestionErreurSV).
QString TLA_NumeroSerieConnecte(ContexteApplication& ctx);

// TLA_PraticienAutorise: 0 no terminal function, 1 all but those on
// workstation invoices, 2 all. 0 when the terminal is off ([general] TLA),
// when `verifier` and the connected terminal is not registered unchanged
// (TLA_VerifierConfiguration and its message), or the practitioner has no
// row; else by the speciality rule. With `identifier` and a level above 0
// the connected terminal is identified (a failure: its box, then 0) and its
// functional type limits the level.
int TLA_PraticienAutorise(ContexteApplication& ctx, qint32 idps, bool verifier, bool identifier);
// The two rules: the speciality's level ([general] toutTLA given), and what a
// terminal of that functional type keeps of a level.
int NiveauSpecialite(const QString& specialite, bool toutTLA);
int NiveauTerminal(int niveau, int typeFonctionnel);


}  // namespace velorand::tla
