/*
 * Builds the mail message that carries a base64 payload, and the Message-ID to go with it.
 * MessageLot checks the header values with UneLigne, then joins the headers to the body that
 * LignesBase64 cuts. IdentifiantEnvoye holds one process-wide string, read and written through the
 * returned reference.
 */
#include "internet/mime.h"

#include "mail/canal.h"

#include <cstdio>
#include <random>

namespace orvosv::internet {

std::string LignesBase64(const std::string& base64, std::size_t largeur) {
  std::string corps;
  // Two bytes for each full line and two for a short last one: 130 characters at width 60 take
  // 136. `largeur` divides here, so it must not be 0.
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

std::string NouvelIdentifiantMessage(const std::string& domaine) {
  std::random_device r;
  char t[40];
  std::snprintf(t, sizeof t, "%08x%08x%08x", r(), r(), r());
  const bool valide = !domaine.empty() && UneLigne(domaine) && domaine.find_first_of("<> @") == std::string::npos;
  return std::string("<") + t + "@" + (valide ? domaine : std::string("velorand.invalid")) + ">";
}

std::string& IdentifiantEnvoye() {
  static std::string identifiant;
  return identifiant;
}

bool MessageLot(const std::string& retour, const std::string& destinataire, const std::string& enveloppe,
                const std::string& description, const std::string& base64, std::string& message,
                const std::string& identifiant) {
  // Checked before `message` is touched, so a refusal leaves the caller's text as it was.
  for (const auto* v : {&retour, &destinataire, &enveloppe, &description, &identifiant})
    if (!UneLigne(*v)) return false;
  message = "From: " + retour + "\r\nTo: " + destinataire + "\r\nSubject: " + enveloppe +
            (identifiant.empty() ? std::string() : "\r\nMessage-ID: " + identifiant) + "\r\nMime-Version: 1.0\r\nContent-Type: application/EDI-consent\r\n"
            "Content-Transfer-Encoding: BASE64\r\nContent-Description: " +
            description + "\r\n\r\n" + LignesBase64(base64, 60);
  return true;
}

}  // namespace orvosv::internet
