#pragma once
// Interrupted sendings ("Envoi interrompu"). Before a lot file's message is
// handed to the mail server, the sender marks the file's packed lots
// (ENV_DEBUT_ENVOI_SUJET, _DEST, _DATE) in a unit of its own, committed to
// disk; the unit that records them sent (state 3) once the server accepted
// the message clears the mark. A packed lot still marked outside a sending
// is therefore a sending that began and was never confirmed: the message may
// or may not have left. Such a lot is neither mailed again nor recorded sent
// by a run; it gets a processing error saying what to check, and the user
// sends it again from the outgoing mailbox (once: the command clears the
// mark, so the next run mails it as any packed file).

#include "transmission/envoi/boites.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// The label of an interrupted sending's processing error.
QString LibelleEnvoiInterrompu();

// The lot's interruption errors still open marked dealt with at `maintenant`
// (a base date-time value), inside the caller's unit.
void CloreErreursEnvoiInterrompu(ContexteApplication& ctx, qint32 lot, const QVariant& maintenant);

// One lot of an interrupted sending, as its mark holds it.
struct LotEnvoiInterrompu {
  qint32 lot = 0;
  QString sujet, destinataire;
  QDateTime debut;
};

// Its processing error (once while it is not dealt with) and a journal line,
// in a unit of their own. True when the error was new.
bool SignalerEnvoiInterrompu(ContexteApplication& ctx, const LotEnvoiInterrompu& l, CompteursRun* run = nullptr);

// Every interrupted sending of the base, signalled as above; used at start-up,
// when no run of this program can be sending. Nothing while a run is in
// progress here, nor on a workstation that does not send ([ParamEnv]
// posteenvoi 0: the sending one may be mailing them). Returns the lots found.
QList<qint32> ReleverEnvoisInterrompus(ContexteApplication& ctx);

// The outgoing mailbox's command on an interrupted lot: the lots of its file
// that are still interrupted lose their mark, so the next run mails the file
// once, and their interruption errors are marked dealt with. False when the
// lot is no longer an interrupted sending (sent, acknowledged, or already
// given back).
bool EnvoyerANouveau(ContexteApplication& ctx, qint32 lot);

}  // namespace velorand::transmission
