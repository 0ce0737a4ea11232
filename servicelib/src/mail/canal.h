#pragma once
// Line-oriented mail protocols (SMTP, POP3) over a TCP connection that can be
// turned into TLS (STARTTLS/STLS) or start in TLS (implicit). Certificates are
// always checked, against the system's authorities or a CA file of the
// practice's own server. Every wait is bounded by a timeout.
//
// libcurl speaks both protocols but hides the separate steps and the server's
// own error texts, and cannot send the DSN parameters (ENVID, NOTIFY): the
// transports drive the exchange themselves through these clients.

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvosv::internet {

// A server as a setting names it: "host", "host:port", "[v6]:port" or
// "scheme://host[:port]" where the TLS scheme (smtps, pop3s) asks for
// implicit TLS. The TLS port (465, 995) implies it too.
struct Serveur {
  std::string hote;
  uint16_t port = 0;
  bool tlsImplicite = false;
};
bool LireServeur(const std::string& texte, uint16_t portDefaut, const char* schema, const char* schemaTls,
                 uint16_t portTls, Serveur& serveur);

class Canal {
 public:
  Canal() = default;
  Canal(const Canal&) = delete;
  Canal& operator=(const Canal&) = delete;
  ~Canal();

  bool Connecter(const Serveur& serveur, const std::string& fichierCA);
  // Takes an already connected socket (a socket pair in the replay of server
  // answers); the channel closes it.
  void Adopter(int fd);
  bool DemarrerTls();
  bool EnTls() const { return ssl_ != nullptr; }
  bool Ouvert() const { return fd_ >= 0; }
  // The connected peer is on a loopback address (127.0.0.0/8, ::1 or an
  // IPv4-mapped loopback): plain text is acceptable there. Decided on the
  // address actually connected to, never on the host name's text.
  bool PairLocal() const { return pairLocal_; }
  bool Ecrire(const std::string& octets);
  // One line without its CR LF. False on a closed connection, a timeout or a
  // line longer than the protocols allow.
  bool LireLigne(std::string& ligne);
  void Fermer();

 private:
  int fd_ = -1;
  bool pairLocal_ = false;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  std::string hote_, fichierCA_;
  std::string tampon_;
  std::size_t position_ = 0;
};

// Replaces every occurrence of a secret by asterisks: a server may echo what
// it was sent, and its texts are shown to the user.
std::string Masquer(std::string texte, const std::vector<std::string>& secrets);

std::string Base64(const std::string& octets);

// ---------------------------------------------------------------------------

struct ReponseSmtp {
  int code = 0;
  std::string texte;                // the lines' texts joined by blanks
  std::vector<std::string> lignes;  // the texts after the code
};

class ClientSmtp {
 public:
  Canal& canal() { return canal_; }
  bool Connecter(const Serveur& serveur, const std::string& fichierCA) { return canal_.Connecter(serveur, fichierCA); }
  bool Commande(const std::string& ligne) { return canal_.Ecrire(ligne + "\r\n"); }
  bool LireReponse(ReponseSmtp& reponse);
  // Notes the extensions of an EHLO answer.
  void NoterExtensions(const ReponseSmtp& reponse);
  bool Offre(const std::string& extension) const;  // in capitals: "STARTTLS", "DSN", "AUTH"
  bool OffreAuth(const std::string& mecanisme) const;
  bool DemarrerTls() { return canal_.DemarrerTls(); }
  bool EnTls() const { return canal_.EnTls(); }
  // The message, dot-stuffed, then the final "." line.
  bool EnvoyerMessage(const std::string& texte);
  void Fermer() { canal_.Fermer(); }
  bool Ouvert() const { return canal_.Ouvert(); }
  bool PairLocal() const { return canal_.PairLocal(); }

 private:
  Canal canal_;
  std::vector<std::string> extensions_;
};

class ClientPop3 {
 public:
  Canal& canal() { return canal_; }
  bool Connecter(const Serveur& serveur, const std::string& fichierCA) { return canal_.Connecter(serveur, fichierCA); }
  bool Commande(const std::string& ligne) { return canal_.Ecrire(ligne + "\r\n"); }
  // "+OK" or "-ERR" line: `ok` tells which, `texte` is the whole line.
  bool LireReponse(bool& ok, std::string& texte);
  // The lines of a multi-line answer, up to the "." line, unstuffed, each
  // ended by CR LF. False past `tailleMax` bytes (the connection is closed:
  // the rest of the answer would be taken for the next one).
  bool LireListe(std::string& contenu, std::size_t tailleMax = TailleMaxListe());
  // The bound of a multi-line answer: twice the decompression bound, room for
  // a base64 message of a part at that bound.
  static std::size_t TailleMaxListe();
  bool DemarrerTls() { return canal_.DemarrerTls(); }
  bool EnTls() const { return canal_.EnTls(); }
  void Fermer() { canal_.Fermer(); }
  bool Ouvert() const { return canal_.Ouvert(); }
  bool PairLocal() const { return canal_.PairLocal(); }

 private:
  Canal canal_;
};

// ---------------------------------------------------------------------------
// Opening a session, the same way for every transport.

enum class Ouverture {
  Ok,
  Serveur,    // the server's name is not valid
  Connexion,  // no connection, or it broke
  Tls,        // TLS could not be started, or is missing away from the loopback address
  Parametre,  // a user name or password that does not fit on one line
  Refus       // the server refused the login (its answer line in `reponse`)
};

// POP3: connected, greeted, STLS when the server offers it, nothing in clear
// away from the loopback address, USER and PASS.
Ouverture OuvrirPop3(ClientPop3& pop, const std::string& serveur, const std::string& fichierCA,
                     const std::string& utilisateur, const std::string& motDePasse, std::string& reponse);

// SMTP: connected, greeted, EHLO, STARTTLS when offered, nothing in clear away
// from the loopback address; then AUTH (PLAIN, else LOGIN) when the server
// offers it and a user is given. `code` receives the last reply code.
Ouverture OuvrirSmtp(ClientSmtp& smtp, const std::string& serveur, const std::string& fichierCA,
                     const std::string& domaine, const std::string& utilisateur, const std::string& motDePasse,
                     int& code);

// One SMTP command (none: just read the answer) and its reply; true when the
// reply is of the expected class (2 or 3). `code` is 0 when the connection failed.
bool EtapeSmtp(ClientSmtp& smtp, const std::string& commande, int attendu, int& code, ReponseSmtp* reponse = nullptr);

// RFC 3461 xtext, for ENVID values.
std::string Xtext(const std::string& texte);

// True for a loopback socket address.
bool AdresseBouclage(const ::sockaddr* adresse);

// A text fit for one protocol line: no CR, LF or NUL.
bool UneLigne(const std::string& texte);
// An address fit for MAIL FROM / RCPT TO: one line, no blank, no angle bracket.
bool AdresseValide(const std::string& adresse);

}  // namespace orvosv::internet
