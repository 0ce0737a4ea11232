#pragma once
// The CDO sender ([options] utiliserCDO = 1): the lot file Base64-encoded as
// the text body of a message that is not MIME-formatted, with the
// EDI-consent headers; the insurer's address is the sender, the addressee a
// fixed one of the settings. Account section keys: SmtpServer,
// smtpserverport (25), optionsmtplocaloudistant (2):
//   1: the message is dropped into the pickup folder [options] dossierdepotcdo;
//   2: SMTP to SmtpServer:smtpserverport;
//   3: SMTP with the account [options] utilisateursmtpcdo / motdepassesmtpcdo (sealed);
//   4: Windows integrated login: refused here with a clear message.
// The addressee is [options] destinatairecdo (no default: refused when empty).
// A content description ending "/Z" sends the lot file gzip-compressed.
// Work files ("orvosv1.tmp", "orvosv2.tmp") live in the workspace's private
// temporary folder.

#include <QByteArray>
#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission::messagerie {

// The message as it goes on the wire (CR LF lines; the body is the Base64 text and CR LF).
QByteArray MessageCDO(const QString& expediteur, const QString& destinataire, const QString& sujet,
                      const QString& description, const QByteArray& base64);

// The lot file gzip-compressed (the service library's "/Z"). Raises Erreur when it cannot be read.
QByteArray CompresserGZ(const QByteArray& octets);

// EnvoyerMessageCDO: 0 once the message is dropped or accepted; raises Erreur
// (its text in French names what went wrong) otherwise.
int EnvoyerMessageCDO(ContexteApplication& ctx, const QString& compte, const QString& adresse, const QString& sujet,
                      const QString& description, const QString& chemin);

}  // namespace velorand::transmission::messagerie
