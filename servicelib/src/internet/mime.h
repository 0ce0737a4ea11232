#pragma once
// The MIME message that carries a lot file.

#include <string>

namespace orvosv::internet {

// BASE64 text (line ends dropped) cut into lines of `largeur` characters, each
// ended by CR LF, the last one shorter.
std::string LignesBase64(const std::string& base64, std::size_t largeur);

// The lot's message: From, To, Subject (the envelope identifier),
// Mime-Version, Content-Type application/EDI-consent, Content-Transfer-Encoding
// BASE64, Content-Description, an empty line, then the BASE64 text in lines of
// 60. False when a header value would break its line. `identifiant`, when
// given, is its Message-ID (with its angle brackets), after the Subject.
bool MessageLot(const std::string& retour, const std::string& destinataire, const std::string& enveloppe,
                const std::string& description, const std::string& base64, std::string& message,
                const std::string& identifiant = {});

// A new Message-ID, "<random@domain>" (`domaine` "velorand.invalid" when empty
// or not one line): what a delivery report quotes of the message, which no
// one else can guess.
std::string NouvelIdentifiantMessage(const std::string& domaine);
// The Message-ID of the last lot message a server accepted, any transport;
// empty before the first and after a failed sending.
std::string& IdentifiantEnvoye();

}  // namespace orvosv::internet
