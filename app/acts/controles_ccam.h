#pragma once
// The table of the 42 CCAM controls each work line of the detailed entry
// carries, and the list of the errors of the last CCAM check (ctx.actes).

#include "acts/etat_actes.h"

#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

// Fills the control table of work line `ligne` (from 1) when it is still
// blank (slot 0 without message); raz clears the forced flags of slots 0 to
// 41. A filled table is never filled again.
void CTRLCCAM_InitTableControles(ContexteApplication& ctx, qint32 ligne, bool raz);
void CTRLCCAM_InitTableControles(lignetravailCCAM& ligne, bool raz);

// Appends one error for slot `controle` of work line `ligne`: `message`
// itself when it is not empty, else the slot's message followed by `texte`.
void AjouterErreurCCAM(ContexteApplication& ctx, const QString& texte, qint32 ligne, qint32 controle,
                       const QString& message);

// True when every listed error's control (read on its work line) may be
// forced and has been forced; true for an empty list.
bool CTRLCCAM_ErreursToutesForcees(const ContexteApplication& ctx);

}  // namespace acts
}  // namespace velorand
