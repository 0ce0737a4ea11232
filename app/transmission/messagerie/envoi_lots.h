#pragma once
// The sending of packed lot files by mail: one message per file of the
// emitter's packed lots (state 5), its recipient, content description and
// subject, and the lots recorded sent (state 3) once the mail server took it.
//
// A file's lots are marked "sending began" (subject, recipient, moment) in
// their own unit of work before the message is handed over, and the mark is
// cleared in the unit that records them sent. A run that finds packed lots so
// marked (a crash or a cut during an earlier sending: the message may or may
// not have left) neither mails nor records them: they are interrupted
// sendings (envoi/envois_interrompus.h), given back by the user.

#include "transmission/envoi/boites.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission::messagerie {

enum class Transport { Internet, Wanadoo, RSS };

// What the senders ask a person or a test for.
struct OptionsMessagerie {
  // The debugging input boxes of [FORCAGE_DEBUG] (title, prompt, default) ->
  // the answer; nullopt: cancelled (an empty value). Unset: the default stays.
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> saisir;
  // Called just before each message is handed to the mail server (tests stop a run there).
  std::function<void(const QString& fichier)> avantEnvoi;
};

// The insurer's address: regime & fund & "@" & fund & "." & regime & "." &
// domain; in test mode the fund is the test centre, and regime "08" gives
// "01" & centre & "@" & centre & ".01." & domain.
QString AdresseCaisseDestinataire(const QString& regime, const QString& caisse, bool modeTest,
                                  const QString& centreTest, const QString& domaine);
QString AdresseCaisseDestinataire(ContexteApplication& ctx, const QString& regime, const QString& caisse);

// MailAddr of the practitioner's account section under the protocol in force; "ERREUR!" without a row.
QString AdresseMailPraticien(ContexteApplication& ctx, qint32 idps);

// The content description's marker (between kind and flow): "/", "TEST/" or "DEMO/".
QString MarqueurContenu(const QString& destinataire, const QString& regroupFic, const QString& typeFlux,
                        bool modeTest, bool fseReelle);

// A refused sending said in French with what to check, the library's code
// after it; `adresse`: the insurer's address the lot was for.
QString TexteEchecEnvoi(Transport transport, int code, const QString& adresse);

// The message subject. typeFacture: nullopt for Null.
QString SujetLot(const QString& prefixeLot, std::optional<int> typeFacture, const QString& prefixesujet,
                 const QString& emetteurSujet, const QDateTime& quand, qint64 codeLot, qint64 nbFactures);

// EnvoyerLotsInternet / EnvoyerLotsWanadoo and the health network's sender:
// every packed file of the emitter (`emetteur`: the practitioner being
// served; its account section `compte`). True when all were sent and
// recorded. On a send failure the connection is ended as the transport
// wants, the result recorded, false returned.
bool EnvoyerLots(ContexteApplication& ctx, Transport transport, const QString& emetteur, const QString& compte,
                 CompteursRun& run, const OptionsMessagerie& options = {});

}  // namespace velorand::transmission::messagerie
