#include "internet/mime.h"

#include "mail/canal.h"

namespace orvosv::internet {

std::string LignesBase64(const std::string& base64, std::size_t largeur) {
  std::string corps;
  corps.reserve(base64.size() + base64.size() / largeur * 2 + 2);
  std::size_t dansLigne = 0;
  for (char c : base64) {
    if (c == '\r' || c == '\n') continue;
    corps += c;
    if (++dansLigne == largeur) {
      corps += "\r\n";
      dansLigne = 0;
    }
  }
  if (dansLigne) corps += "\r\n";
  return corps;
}

bool MessageLot(const std::string& retour, const std::string& destinataire, const std::string& enveloppe,
                const std::string& description, const std::string& base64, std::string& message) {
  for (const auto* v : {&retour, &destinataire, &enveloppe, &description})
    if (!UneLigne(*v)) return false;
  message = "From: " + retour + "\r\nTo: " + destinataire + "\r\nSubject: " + enveloppe +
            "\r\nMime-Version: 1.0\r\nContent-Type: application/EDI-consent\r\n"
            "Content-Transfer-Encoding: BASE64\r\nContent-Description: " +
            description + "\r\n\r\n" + LignesBase64(base64, 60);
  return true;
}

}  // namespace orvosv::internet
