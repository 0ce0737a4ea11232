// Server answers from outside, through the mail client over a socket pair:
// SMTP replies give a three-digit code and the texts of their lines; POP3
// multi-line answers never pass the bound given, and the client stops at the
// end of the bytes.

#include <sys/socket.h>
#include <unistd.h>

#include "commun.h"
#include "mail/canal.h"

using namespace orvosv::internet;

namespace {

// A connected pair: the client's end, and the server's end that sends `octets` then closes.
template <class Client>
bool Brancher(Client& client, const std::string& octets) {
  int paire[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0) return false;
  int tampon = 1 << 20;
  ::setsockopt(paire[1], SOL_SOCKET, SO_SNDBUF, &tampon, sizeof tampon);
  ::setsockopt(paire[0], SOL_SOCKET, SO_RCVBUF, &tampon, sizeof tampon);
  const bool envoye = ::send(paire[1], octets.data(), octets.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(octets.size());
  ::close(paire[1]);
  client.canal().Adopter(paire[0]);
  return envoye;
}

}  // namespace

// First byte: even for SMTP, odd for POP3 (then the second byte bounds the list).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 200000) return 0;
  const std::string octets(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[0] % 2 == 0) {
    ClientSmtp smtp;
    if (!Brancher(smtp, octets)) return 0;
    ReponseSmtp r;
    for (int n = 0; n < 100000 && smtp.LireReponse(r); ++n) {
      VERIFIER(r.code >= 0 && r.code <= 999 && !r.lignes.empty() && r.lignes.size() <= 1000);
      std::string joint;
      for (const auto& l : r.lignes) {
        VERIFIER(l.find('\n') == std::string::npos);
        if (!joint.empty()) joint += " ";
        joint += l;
      }
      VERIFIER(joint == r.texte);
      smtp.NoterExtensions(r);
      if (smtp.Offre("STARTTLS")) {
        bool vue = false;
        for (size_t i = 1; i < r.lignes.size(); ++i) {
          std::string e = r.lignes[i];
          for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          vue = vue || e == "STARTTLS" || e.rfind("STARTTLS ", 0) == 0;
        }
        VERIFIER(vue);
      }
      (void)smtp.OffreAuth("PLAIN");
    }
  } else {
    ClientPop3 pop;
    if (!Brancher(pop, octets)) return 0;
    const std::size_t borne = data[1] * 16u;
    bool ok = false;
    std::string ligne, liste;
    for (int n = 0; n < 100000 && pop.Ouvert() && pop.LireReponse(ok, ligne); ++n) {
      VERIFIER(ligne.rfind(ok ? "+OK" : "-ERR", 0) == 0);
      if (!ok) continue;
      const bool entiere = pop.LireListe(liste, borne);
      VERIFIER(liste.size() <= borne);
      if (entiere) VERIFIER(liste.empty() || liste.size() >= 2);
      if (!entiere) break;
    }
  }
  return 0;
}
