#pragma once
// The mail tests of the diagnostic tool: DiagPOP logs in to the POP3 mailbox
// and reads its messages without deleting them, DiagSMTP checks short of
// sending that the SMTP server would take a message to the health network
// with the options the transmission needs. Both talk as the transmission
// does: TLS from the start for a "pop3s://"/"smtps://" server or the ports
// 995/465, STLS/STARTTLS when offered, nothing in clear away from the
// loopback address. Each command waits for its own whole reply (POP3 lists to
// their "." line); bytes arriving late are written to the report as late and
// never taken for the next reply. The report holds the dialogue with every
// secret masked.

#include "maintenance/diagnostic/rapport_diag.h"

#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::maintenance::diag {

// The waits of the dialogue, in milliseconds (tests shorten them).
struct DelaisDiag {
  int connexion = 30000;  // the greeting
  int pop = 30000;        // USER, PASS, RETR
  int liste = 15000;      // LIST
  int smtp = 5000;        // each SMTP command
};

bool DiagPOP(ContexteApplication& ctx, EtatDiag& etat, const QString& identifiant, const QString& cle,
             const DelaisDiag& delais = {});
bool DiagSMTP(ContexteApplication& ctx, EtatDiag& etat, const QString& identifiant, const QString& cle,
              const DelaisDiag& delais = {});

// The settings file and section of the practitioner's mail account for the
// protocol (empty file: a protocol without mail settings). `cleServeur` is
// the key whose emptiness sends the health network to its "8" section.
void CompteMail(ContexteApplication& ctx, const QString& identifiant, const QString& cle, const char* cleServeur,
                QString& fichier, QString& section);

}  // namespace velorand::maintenance::diag
