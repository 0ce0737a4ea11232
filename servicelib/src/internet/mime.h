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
// 60. False when a header value would break its line.
bool MessageLot(const std::string& retour, const std::string& destinataire, const std::string& enveloppe,
                const std::string& description, const std::string& base64, std::string& message);

}  // namespace orvosv::internet
