/*
 * Speaks SMTP and POP3 line by line over one TCP socket that can switch to TLS. Canal owns the
 * socket, the TLS objects and the receive buffer; the two clients frame answers on top of it, and
 * OuvrirSmtp and OuvrirPop3 drive a whole login through them. A setting's text becomes a Serveur,
 * then come connection, greeting, TLS if offered, and credentials last. Each command's answer must
 * be read before the next one, since unread bytes stay buffered and would pass for the following
 * answer.
 */
#include "mail/canal.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <arpa/inet.h>

#include "zlib/compression.h"

namespace orvosv::internet {

namespace {

// Applies to each address tried, so a host with several dead addresses can take a multiple of it.
constexpr int kDelaiConnexionMs = 30000;
constexpr int kDelaiEchangeS = 120;
constexpr std::size_t kLigneMax = 1 << 20;  // far above any line the protocols allow

// Five digits at most keep std::stol from overflowing; the caller still checks the range, since
// 70000 passes here.
bool Chiffres(const std::string& s) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool LireServeur(const std::string& texte, uint16_t portDefaut, const char* schema, const char* schemaTls,
                 uint16_t portTls, Serveur& serveur) {
  serveur = Serveur{};
  std::string reste = texte;
  while (!reste.empty() && (reste.front() == ' ' || reste.front() == '\t')) reste.erase(0, 1);
  while (!reste.empty() && (reste.back() == ' ' || reste.back() == '\t' || reste.back() == '/')) reste.pop_back();
  bool tls = false;
  if (auto sep = reste.find("://"); sep != std::string::npos) {
    std::string s = reste.substr(0, sep);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == schemaTls) tls = true;
    else if (s != schema) return false;
    reste = reste.substr(sep + 3);
  }
  std::string hote = reste, port;
  if (!reste.empty() && reste.front() == '[') {
    auto fin = reste.find(']');
    if (fin == std::string::npos) return false;
    hote = reste.substr(1, fin - 1);
    if (fin + 1 < reste.size()) {
      if (reste[fin + 1] != ':') return false;
      port = reste.substr(fin + 2);
    }
  } else if (auto p = reste.find(':'); p != std::string::npos) {
    // Splits at the first colon, so an IPv6 address needs its brackets: a bare "::1" leaves an
    // empty host and is refused below.
    hote = reste.substr(0, p);
    port = reste.substr(p + 1);
  }
  if (hote.empty() || hote.find_first_of(" \t\r\n/@[]") != std::string::npos) return false;
  long numero = portDefaut;
  if (!port.empty()) {
    if (!Chiffres(port)) return false;
    numero = std::stol(port);
  } else if (tls) {
    numero = portTls;
  }
  if (numero <= 0 || numero > 65535) return false;
  serveur.hote = hote;
  serveur.port = static_cast<uint16_t>(numero);
  // The port alone is enough: "host:465" without a scheme starts in TLS when `portTls` is 465.
  serveur.tlsImplicite = tls || serveur.port == portTls;
  return true;
}

Canal::~Canal() { Fermer(); }

// Can be called repeatedly, as each handle is reset once released. TLS goes first because
// SSL_shutdown still writes to the socket. Emptying the buffer keeps bytes of this connection out
// of the next one; `hote_` and `fichierCA_` stay.
void Canal::Fermer() {
  if (ssl_) {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (ctx_) {
    SSL_CTX_free(ctx_);
    ctx_ = nullptr;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  pairLocal_ = false;
  tampon_.clear();
  position_ = 0;
}

void Canal::Adopter(int fd) {
  Fermer();
  // `pairLocal_` stays false after Fermer, so an adopted socket never counts as a loopback peer.
  fd_ = fd;
}

bool Canal::Connecter(const Serveur& serveur, const std::string& fichierCA) {
  Fermer();
  // Kept for DemarrerTls, which may run much later, after STARTTLS or STLS, and needs the name to
  // check the certificate.
  hote_ = serveur.hote;
  fichierCA_ = fichierCA;
  addrinfo indices{};
  indices.ai_family = AF_UNSPEC;
  indices.ai_socktype = SOCK_STREAM;
  addrinfo* liste = nullptr;
  if (getaddrinfo(serveur.hote.c_str(), std::to_string(serveur.port).c_str(), &indices, &liste) != 0) return false;
  // Tries the resolved addresses in order and stops at the first that connects, which sets `fd_`.
  for (addrinfo* a = liste; a && fd_ < 0; a = a->ai_next) {
    // Non-blocking only for the connection, so that poll can bound the wait instead of the
    // system's own connect timeout.
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int erreur = 0;
      socklen_t longueur = sizeof erreur;
      // A socket also becomes writable when its connection fails, so SO_ERROR has to confirm the
      // success.
      ok = ::poll(&p, 1, kDelaiConnexionMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &erreur, &longueur) == 0 &&
           erreur == 0;
    }
    if (!ok) {
      ::close(fd);
      continue;
    }
    // Blocking from here on, every read and write bounded in time.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Bounds each single read or write, not the whole exchange. An expired delay makes the call
    // fail, which LireLigne and Ecrire report as false.
    timeval delai{kDelaiEchangeS, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    fd_ = fd;
    sockaddr_storage pair{};
    socklen_t longueurPair = sizeof pair;
    // If the peer address can't be read this stays false, which is the stricter answer: the
    // session openers then insist on TLS.
    pairLocal_ = ::getpeername(fd, reinterpret_cast<sockaddr*>(&pair), &longueurPair) == 0 &&
                 AdresseBouclage(reinterpret_cast<const sockaddr*>(&pair));
  }
  freeaddrinfo(liste);
  if (fd_ < 0) return false;
  // With implicit TLS the server's greeting is already encrypted, so the handshake must come
  // before any line is read.
  if (serveur.tlsImplicite && !DemarrerTls()) {
    Fermer();
    return false;
  }
  return true;
}

bool Canal::DemarrerTls() {
  // Needs a connected socket that is not yet in TLS; a second handshake on the same channel is
  // refused.
  if (fd_ < 0 || ssl_) return false;
  ctx_ = SSL_CTX_new(TLS_client_method());
  if (!ctx_) return false;
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
  // A given CA file replaces the system's authorities here; the two are not combined.
  bool autorites = fichierCA_.empty() ? SSL_CTX_set_default_verify_paths(ctx_) == 1
                                      : SSL_CTX_load_verify_locations(ctx_, fichierCA_.c_str(), nullptr) == 1;
  if (!autorites) return false;
  ssl_ = SSL_new(ctx_);
  if (!ssl_) return false;
  SSL_set_fd(ssl_, fd_);
  SSL_set_tlsext_host_name(ssl_, hote_.c_str());
  // The certificate must name the server: its host name or its IP address.
  X509_VERIFY_PARAM* p = SSL_get0_param(ssl_);
  // Fails when the text is not an IP address, and that failure selects the host name check
  // instead.
  if (X509_VERIFY_PARAM_set1_ip_asc(p, hote_.c_str()) != 1) {
    X509_VERIFY_PARAM_set_hostflags(p, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host(p, hote_.c_str(), 0) != 1) return false;
  }
  // Anything read in clear before the handshake must not be taken as
  // protected (STARTTLS command injection).
  tampon_.clear();
  position_ = 0;
  if (SSL_connect(ssl_) != 1 || SSL_get_verify_result(ssl_) != X509_V_OK) {
    ERR_clear_error();
    // With `ssl_` null again EnTls() tells the truth about the failed handshake. `ctx_` is left
    // for Fermer to free.
    SSL_free(ssl_);
    ssl_ = nullptr;
    return false;
  }
  return true;
}

// Returns true only once all bytes are handed over; an empty text succeeds without sending. Pieces
// of 64 KiB keep the length within the int that SSL_write takes.
bool Canal::Ecrire(const std::string& octets) {
  if (fd_ < 0) return false;
  std::size_t fait = 0;
  while (fait < octets.size()) {
    const std::size_t n = std::min<std::size_t>(octets.size() - fait, 1 << 16);
    if (ssl_) {
      int r = SSL_write(ssl_, octets.data() + fait, static_cast<int>(n));
      if (r <= 0) return false;
      fait += static_cast<std::size_t>(r);
    } else {
      // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
      // would end the process.
      ssize_t r = ::send(fd_, octets.data() + fait, n, MSG_NOSIGNAL);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      fait += static_cast<std::size_t>(r);
    }
  }
  return true;
}

// Serves lines from `tampon_`, where `position_` marks the first unread byte, and reads from the
// network only when no LF is left. With "+OK\r\n+OK" buffered, the first call returns "+OK" and
// moves to 5; the second has to read more.
bool Canal::LireLigne(std::string& ligne) {
  if (fd_ < 0) return false;
  for (;;) {
    auto fin = tampon_.find('\n', position_);
    if (fin != std::string::npos) {
      ligne.assign(tampon_, position_, fin - position_);
      if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
      position_ = fin + 1;
      // Consumed bytes are dropped only past 64 KiB, since erasing after every short line would
      // shift the rest of the buffer each time.
      if (position_ > (1 << 16)) {
        tampon_.erase(0, position_);
        position_ = 0;
      }
      return true;
    }
    // Stops a server that never sends an LF from growing the buffer without end.
    if (tampon_.size() - position_ > kLigneMax) return false;
    char bloc[16384];
    int r;
    if (ssl_) {
      r = SSL_read(ssl_, bloc, sizeof bloc);
    } else {
      ssize_t n;
      do n = ::recv(fd_, bloc, sizeof bloc, 0);
      while (n < 0 && errno == EINTR);
      r = static_cast<int>(n);
    }
    // Zero is a closed connection, a negative value an error or timeout; an unfinished last line
    // is not returned.
    if (r <= 0) return false;
    tampon_.append(bloc, static_cast<std::size_t>(r));
  }
}

bool AdresseBouclage(const sockaddr* adresse) {
  if (adresse->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(adresse);
    // The address is in network order; after ntohl its first byte is on top, so 0x7F000001 gives
    // 127.
    return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
  }
  if (adresse->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(adresse);
    if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) return true;
    // An IPv4-mapped address keeps its IPv4 part in bytes 12 to 15, so byte 12 is the one to
    // compare.
    return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
  }
  return false;
}

std::string Masquer(std::string texte, const std::vector<std::string>& secrets) {
  for (const auto& s : secrets) {
    if (s.empty()) continue;
    // The search resumes after the four asterisks, otherwise a secret such as "*" would match its
    // own replacement forever. An empty secret is skipped above because it matches everywhere.
    for (auto p = texte.find(s); p != std::string::npos; p = texte.find(s, p + 4)) texte.replace(p, s.size(), "****");
  }
  return texte;
}

std::string Base64(const std::string& octets) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends. Four bytes reserve 9 and the resize leaves 8.
  std::string s(4 * ((octets.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(s.data()),
                                reinterpret_cast<const unsigned char*>(octets.data()), static_cast<int>(octets.size()));
  s.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return s;
}

std::string Xtext(const std::string& texte) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  // Unsigned, so that bytes above 127 give valid indexes into `hex`. A blank becomes "+20" and '+'
  // itself "+2B".
  for (unsigned char c : texte) {
    if (c < 33 || c > 126 || c == '+' || c == '=') {
      s += '+';
      s += hex[c >> 4];
      s += hex[c & 15];
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

// The explicit length 3 keeps the NUL in the searched set; a plain C string would end before it.
bool UneLigne(const std::string& texte) { return texte.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

bool AdresseValide(const std::string& adresse) {
  return !adresse.empty() && adresse.size() < 256 && UneLigne(adresse) &&
         adresse.find_first_of(" \t<>") == std::string::npos;
}

// ---------------------------------------------------------------------------

bool ClientSmtp::LireReponse(ReponseSmtp& reponse) {
  reponse = ReponseSmtp{};
  // The count bounds an answer whose continuation lines never end.
  for (int n = 0; n < 1000; ++n) {
    std::string ligne;
    if (!canal_.LireLigne(ligne)) return false;
    if (ligne.size() < 3 || !std::isdigit(static_cast<unsigned char>(ligne[0])) ||
        !std::isdigit(static_cast<unsigned char>(ligne[1])) || !std::isdigit(static_cast<unsigned char>(ligne[2])))
      return false;
    reponse.code = std::stoi(ligne.substr(0, 3));
    std::string texte = ligne.size() > 4 ? ligne.substr(4) : std::string{};
    reponse.lignes.push_back(texte);
    if (!reponse.texte.empty()) reponse.texte += ' ';
    reponse.texte += texte;
    // A hyphen after the code announces another line: "250-SIZE" goes on, "250 DSN" or a bare
    // "250" ends the answer. The code kept is the last line's.
    if (ligne.size() == 3 || ligne[3] != '-') return true;
  }
  return false;
}

void ClientSmtp::NoterExtensions(const ReponseSmtp& reponse) {
  extensions_.clear();
  for (std::size_t i = 1; i < reponse.lignes.size(); ++i) {
    std::string e = reponse.lignes[i];
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    extensions_.push_back(e);
  }
}

bool ClientSmtp::Offre(const std::string& extension) const {
  for (const auto& e : extensions_)
    if (e == extension || e.rfind(extension + " ", 0) == 0) return true;
  return false;
}

bool ClientSmtp::OffreAuth(const std::string& mecanisme) const {
  for (const auto& e : extensions_) {
    if (e.rfind("AUTH ", 0) != 0 && e.rfind("AUTH=", 0) != 0) continue;
    // Both prefixes are five characters long, hence substr(5). The blanks around the list make "
    // PLAIN " match at either end but not inside "XPLAIN".
    const std::string liste = " " + e.substr(5) + " ";
    if (liste.find(" " + mecanisme + " ") != std::string::npos) return true;
  }
  return false;
}

// The text ".a\nb" goes out as "..a", "b" and ".", each with CR LF. True means only that it was
// written; the server's verdict is still to be read with LireReponse.
bool ClientSmtp::EnvoyerMessage(const std::string& texte) {
  std::string sortie;
  sortie.reserve(texte.size() + texte.size() / 60 + 8);
  bool debutLigne = true;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    char c = texte[i];
    if (debutLigne && c == '.') sortie += '.';
    // Bare CR or LF become CR LF, as SMTP requires.
    if (c == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') {
      sortie += "\r\n";
      ++i;
      debutLigne = true;
      continue;
    }
    if (c == '\r' || c == '\n') {
      sortie += "\r\n";
      debutLigne = true;
      continue;
    }
    sortie += c;
    debutLigne = false;
  }
  // The closing dot must stand alone on its line, so an unfinished last line is ended first.
  if (!debutLigne) sortie += "\r\n";
  sortie += ".\r\n";
  return canal_.Ecrire(sortie);
}

// False means a broken connection or a line that is not POP3, and `ok` is then left alone; a
// refusal by the server returns true with `ok` false.
bool ClientPop3::LireReponse(bool& ok, std::string& texte) {
  if (!canal_.LireLigne(texte)) return false;
  if (texte.rfind("+OK", 0) == 0) ok = true;
  else if (texte.rfind("-ERR", 0) == 0) ok = false;
  else return false;
  return true;
}

std::size_t ClientPop3::TailleMaxListe() { return static_cast<std::size_t>(2 * LimiteDecompression()); }

bool ClientPop3::LireListe(std::string& contenu, std::size_t tailleMax) {
  contenu.clear();
  for (;;) {
    std::string ligne;
    if (!canal_.LireLigne(ligne)) return false;
    // Tested before unstuffing: a content line "." arrives as ".." and must not end the list.
    if (ligne == ".") return true;
    if (!ligne.empty() && ligne.front() == '.') ligne.erase(0, 1);
    if (contenu.size() + ligne.size() + 2 > tailleMax) {
      canal_.Fermer();
      return false;
    }
    contenu += ligne;
    contenu += "\r\n";
  }
}

// ---------------------------------------------------------------------------

Ouverture OuvrirPop3(ClientPop3& pop, const std::string& texte, const std::string& fichierCA,
                     const std::string& utilisateur, const std::string& motDePasse, std::string& reponse) {
  reponse.clear();
  Serveur serveur;
  if (!LireServeur(texte, 110, "pop3", "pop3s", 995, serveur)) return Ouverture::Serveur;
  if (!pop.Connecter(serveur, fichierCA)) return Ouverture::Connexion;
  bool ok = false;
  if (!pop.LireReponse(ok, reponse)) return Ouverture::Connexion;
  if (!ok) return Ouverture::Refus;
  if (!pop.EnTls()) {
    std::string ligne, liste;
    // A refused CAPA has no list to read and is not an error; the session goes on without STLS.
    if (!pop.Commande("CAPA") || !pop.LireReponse(ok, ligne) || (ok && !pop.LireListe(liste)))
      return Ouverture::Connexion;
    // The CR LF put in front lets the first line match like the others, and only a whole line
    // counts.
    if (ok && ("\r\n" + liste).find("\r\nSTLS\r\n") != std::string::npos) {
      if (!pop.Commande("STLS") || !pop.LireReponse(ok, ligne)) return Ouverture::Connexion;
      if (!ok || !pop.DemarrerTls()) return Ouverture::Tls;
    }
    // Last gate before the password: without TLS only a loopback peer gets past it.
    if (!pop.EnTls() && !pop.PairLocal()) return Ouverture::Tls;
  }
  if (!UneLigne(utilisateur) || !UneLigne(motDePasse)) return Ouverture::Parametre;
  for (const std::string& commande : {"USER " + utilisateur, "PASS " + motDePasse}) {
    if (!pop.Commande(commande) || !pop.LireReponse(ok, reponse)) return Ouverture::Connexion;
    if (!ok) return Ouverture::Refus;
  }
  // Drops the "+OK" of PASS, so that `reponse` is empty on success.
  reponse.clear();
  return Ouverture::Ok;
}

// Compares only the first digit: 354 / 100 is 3. An empty command just reads, as for the greeting.
// `code` is reset first, so 0 afterwards means that no answer came.
bool EtapeSmtp(ClientSmtp& smtp, const std::string& commande, int attendu, int& code, ReponseSmtp* reponse) {
  ReponseSmtp r;
  code = 0;
  if ((!commande.empty() && !smtp.Commande(commande)) || !smtp.LireReponse(r)) return false;
  code = r.code;
  if (reponse) *reponse = r;
  return r.code / 100 == attendu;
}

Ouverture OuvrirSmtp(ClientSmtp& smtp, const std::string& texte, const std::string& fichierCA,
                     const std::string& domaine, const std::string& utilisateur, const std::string& motDePasse,
                     int& code) {
  code = 0;
  Serveur serveur;
  if (!LireServeur(texte, 25, "smtp", "smtps", 465, serveur)) return Ouverture::Serveur;
  if (!smtp.Connecter(serveur, fichierCA)) return Ouverture::Connexion;
  const std::string nom = UneLigne(domaine) && !domaine.empty() && domaine.find(' ') == std::string::npos
                              ? domaine
                              : std::string("localhost");
  // Reads `code` as the last EtapeSmtp left it: 0 is a broken connection, anything else an answer
  // of the wrong class.
  auto echec = [&] { return code ? Ouverture::Refus : Ouverture::Connexion; };
  ReponseSmtp ehlo;
  if (!EtapeSmtp(smtp, "", 2, code) || !EtapeSmtp(smtp, "EHLO " + nom, 2, code, &ehlo)) return echec();
  smtp.NoterExtensions(ehlo);
  if (!smtp.EnTls() && smtp.Offre("STARTTLS")) {
    if (!EtapeSmtp(smtp, "STARTTLS", 2, code)) return echec();
    if (!smtp.DemarrerTls()) return Ouverture::Tls;
    // The first list came in clear and may differ under TLS, so EHLO is sent again and its answer
    // replaces it before AUTH is chosen.
    if (!EtapeSmtp(smtp, "EHLO " + nom, 2, code, &ehlo)) return echec();
    smtp.NoterExtensions(ehlo);
  }
  if (!smtp.EnTls() && !smtp.PairLocal()) return Ouverture::Tls;
  // Without a user, or when neither mechanism is offered, the session counts as open with no
  // login.
  if (utilisateur.empty() || !(smtp.OffreAuth("PLAIN") || smtp.OffreAuth("LOGIN"))) return Ouverture::Ok;
  if (!UneLigne(utilisateur) || !UneLigne(motDePasse)) return Ouverture::Parametre;
  if (smtp.OffreAuth("PLAIN")) {
    // PLAIN sends an empty identity, the user and the password separated by NULs: "u" and "p" give
    // "AHUAcA==".
    if (!EtapeSmtp(smtp, "AUTH PLAIN " + Base64(std::string(1, '\0') + utilisateur + '\0' + motDePasse), 2, code))
      return echec();
  } else if (!EtapeSmtp(smtp, "AUTH LOGIN", 3, code) || !EtapeSmtp(smtp, Base64(utilisateur), 3, code) ||
             !EtapeSmtp(smtp, Base64(motDePasse), 2, code)) {
    return echec();
  }
  // LOGIN gets here after two answers of class 3, one asking for the user and one for the
  // password, then one of class 2.
  return Ouverture::Ok;
}

}  // namespace orvosv::internet
