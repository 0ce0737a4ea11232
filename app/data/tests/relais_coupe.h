#pragma once
// A relay on the loopback between a workstation and the test server that
// cuts the workstation's connection at the commit of a unit writing a given
// table, as a network cut or a server stop would: before the server gets the
// commit (nothing of the unit is stored), or once the server has committed
// and answered (stored, the answer lost on the way). The server's protocol is
// followed just far enough to know the statements run and the transaction's
// state (its ReadyForQuery); every other byte passes as it came. Connections
// opened after the cut pass untouched, unless the relay is armed to stay
// unreachable: then each is closed as soon as it is made.
#include <QRegularExpression>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velorand::data::test {

class RelaisCoupe {
 public:
  enum class Coupure { Aucune, AvantValidation, ApresValidation };

  RelaisCoupe(const std::string& hote, int port) : hote_(hote), portServeur_(port) {
    ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (ecoute_ < 0) throw std::runtime_error("relay: no socket");
    const int oui = 1;
    ::setsockopt(ecoute_, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    if (::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute_, 16) != 0 ||
        ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      throw std::runtime_error("relay: cannot listen on the loopback");
    port_ = ntohs(a.sin_port);
    fil_ = std::thread([this] { tourner(); });
  }
  ~RelaisCoupe() {
    arret_ = true;
    fil_.join();
    for (Paire& p : paires_) fermer(p);
    ::close(ecoute_);
  }
  RelaisCoupe(const RelaisCoupe&) = delete;
  RelaisCoupe& operator=(const RelaisCoupe&) = delete;

  int port() const { return port_; }
  // The next commit of a unit that wrote `table` (or of a statement writing
  // it on its own) is cut so.
  // With injoignableApres, no connection gets through once the cut is made.
  void armer(Coupure coupure, const std::string& table, bool injoignableApres = false) {
    std::lock_guard<std::mutex> verrou(mutex_);
    coupure_ = coupure;
    table_ = QString::fromStdString(table);
    coupee_ = false;
    injoignableApres_ = injoignableApres;
  }
  bool coupee() const {
    std::lock_guard<std::mutex> verrou(mutex_);
    return coupee_;
  }

 private:
  struct Sens {
    std::string tampon;   // bytes received, not yet a whole message
    int bruts = 0;        // bytes to pass without framing (the answer to an SSL or GSS request)
    bool demarre = false;  // client side: past the startup message
  };
  struct Paire {
    int client = -1, serveur = -1;
    Sens versServeur, versClient;
    char etat = 'I';  // the server's last ReadyForQuery
    bool ecrit = false;  // the open transaction wrote the table
    bool attendreReponse = false;  // committed: the answer is dropped, then the cut
    std::map<std::string, QString> preparees;  // statement name -> text
    QString liee;  // the text the last Bind bound
  };

  static void fermer(Paire& p) {
    if (p.client >= 0) ::close(p.client);
    if (p.serveur >= 0) ::close(p.serveur);
    p.client = p.serveur = -1;
  }
  static bool envoyer(int fd, const char* octets, std::size_t n) {
    while (n > 0) {
      const ssize_t e = ::send(fd, octets, n, MSG_NOSIGNAL);
      if (e <= 0) return false;
      octets += e;
      n -= std::size_t(e);
    }
    return true;
  }
  static std::uint32_t entier(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return ntohl(v);
  }

  int connecterServeur() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(portServeur_));
    ::inet_pton(AF_INET, hote_.c_str(), &a.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      if (fd >= 0) ::close(fd);
      return -1;
    }
    return fd;
  }

  // A write naming the table, whatever its form (INSERT, a WITH of several).
  bool ecritLaTable(const QString& texte) const {
    static const QRegularExpression ecriture(QStringLiteral(R"(^\s*(insert|with|update|delete)\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return !table_.isEmpty() && ecriture.match(texte).hasMatch() && texte.contains(table_, Qt::CaseInsensitive);
  }

  // A statement about to run: true when it is the commit to cut.
  bool validation(Paire& p, const QString& texte) {
    static const QRegularExpression fin(QStringLiteral(R"(^\s*(commit|end)\b)"), QRegularExpression::CaseInsensitiveOption);
    if (coupure_ == Coupure::Aucune) return false;
    if (p.etat == 'T' || p.etat == 'E') {
      if (ecritLaTable(texte)) p.ecrit = true;
      return p.ecrit && fin.match(texte).hasMatch();
    }
    return ecritLaTable(texte);  // outside a transaction it commits itself
  }

  // One whole message from the client; false to cut before it.
  bool depuisClient(Paire& p, char type, const std::string& corps) {
    static const QRegularExpression prepare(QStringLiteral(R"(^\s*prepare\s+(\w+)\s+as\s+(.*)$)"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression execute(QStringLiteral(R"(^\s*execute\s+(\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString texte;
    if (type == 'Q') {
      texte = QString::fromUtf8(corps.c_str());
      if (const auto m = prepare.match(texte); m.hasMatch()) {
        p.preparees[m.captured(1).toStdString()] = m.captured(2);
        return true;
      }
      if (const auto m = execute.match(texte); m.hasMatch()) texte = p.preparees[m.captured(1).toStdString()];
    } else if (type == 'P') {
      const std::string nom = corps.c_str();
      p.preparees[nom] = QString::fromUtf8(corps.c_str() + nom.size() + 1);
      return true;
    } else if (type == 'B') {
      const std::string portail = corps.c_str();
      p.liee = p.preparees[std::string(corps.c_str() + portail.size() + 1)];
      return true;
    } else if (type == 'E') {
      texte = p.liee;
    } else {
      return true;
    }
    if (!validation(p, texte)) return true;
    if (coupure_ == Coupure::AvantValidation) return false;
    p.attendreReponse = true;
    return true;
  }

  // Whole messages of one direction; false once the pair is cut.
  bool passer(Paire& p, bool duClient, const char* octets, std::size_t n) {
    Sens& s = duClient ? p.versServeur : p.versClient;
    const int vers = duClient ? p.serveur : p.client;
    s.tampon.append(octets, n);
    for (;;) {
      if (!duClient && s.bruts > 0) {
        const std::size_t k = std::min<std::size_t>(std::size_t(s.bruts), s.tampon.size());
        if (k == 0) return true;
        if (!envoyer(vers, s.tampon.data(), k)) return false;
        s.tampon.erase(0, k);
        s.bruts -= int(k);
        continue;
      }
      const bool sansType = duClient && !s.demarre;
      const std::size_t entete = sansType ? 4 : 5;
      if (s.tampon.size() < entete) return true;
      const std::size_t longueur = entier(s.tampon.data() + (sansType ? 0 : 1)) + (sansType ? 0 : 1);
      if (s.tampon.size() < longueur) return true;
      const std::string message = s.tampon.substr(0, longueur);
      s.tampon.erase(0, longueur);
      std::lock_guard<std::mutex> verrou(mutex_);
      if (sansType) {
        const std::uint32_t code = longueur >= 8 ? entier(message.data() + 4) : 0;
        if (code == 80877103u || code == 80877104u)
          ++p.versClient.bruts;  // SSL or GSS request: one byte answers it
        else
          s.demarre = true;
      } else if (duClient) {
        if (!depuisClient(p, message[0], message.substr(5))) {
          coupee_ = true;
          coupure_ = Coupure::Aucune;
          return false;
        }
      } else {
        if (message[0] == 'Z' && message.size() >= 6) {
          p.etat = message[5];
          if (p.etat == 'I') p.ecrit = false;
        }
        if (p.attendreReponse) {
          // Committed: its answer never reaches the workstation.
          if (message[0] == 'Z') {
            coupee_ = true;
            coupure_ = Coupure::Aucune;
            return false;
          }
          continue;
        }
      }
      if (!envoyer(vers, message.data(), message.size())) return false;
    }
  }

  void tourner() {
    while (!arret_) {
      std::vector<pollfd> attente{{ecoute_, POLLIN, 0}};
      for (const Paire& p : paires_) {
        attente.push_back({p.client, POLLIN, 0});
        attente.push_back({p.serveur, POLLIN, 0});
      }
      if (::poll(attente.data(), attente.size(), 100) <= 0) continue;
      if (attente[0].revents & POLLIN) {
        const int client = ::accept(ecoute_, nullptr, nullptr);
        bool refusee = false;
        {
          std::lock_guard<std::mutex> verrou(mutex_);
          refusee = coupee_ && injoignableApres_;
        }
        if (client >= 0 && refusee) {
          ::close(client);
        } else if (client >= 0) {
          Paire p;
          p.client = client;
          p.serveur = connecterServeur();
          if (p.serveur < 0)
            ::close(client);
          else
            paires_.push_back(std::move(p));
        }
      }
      char octets[65536];
      for (std::size_t i = 0; i < paires_.size() && 1 + 2 * i + 1 < attente.size(); ++i) {
        Paire& p = paires_[i];
        for (const bool duClient : {true, false}) {
          const pollfd& a = attente[1 + 2 * i + (duClient ? 0 : 1)];
          if (p.client < 0 || !(a.revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const ssize_t n = ::recv(a.fd, octets, sizeof octets, 0);
          if (n <= 0 || !passer(p, duClient, octets, std::size_t(n))) fermer(p);
        }
      }
      std::erase_if(paires_, [](const Paire& p) { return p.client < 0; });
    }
  }

  std::string hote_;
  int portServeur_;
  int ecoute_ = -1;
  int port_ = 0;
  std::atomic<bool> arret_{false};
  mutable std::mutex mutex_;
  Coupure coupure_ = Coupure::Aucune;
  QString table_;
  bool coupee_ = false;
  bool injoignableApres_ = false;
  std::vector<Paire> paires_;
  std::thread fil_;
};

}  // namespace velorand::data::test
