#pragma once
// The test mail servers (scripts/testservers/mail-start): their ports, users
// of a test's own, the Maildirs behind the POP3 server, and a fixture with
// two mailboxes of the test's own.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "velorand_dossiers.h"
#include "espace_orvosv.h"
#include "velorand_lancer.h"
#include "velorand_testing.h"

class ServeursMail {
 public:
  ServeursMail() {
    std::ifstream f(velorand::testing::dossierServeursEssai() + "/mail/env");
    std::string ligne;
    while (std::getline(f, ligne))
      if (auto p = ligne.find('='); p != std::string::npos) env_[ligne.substr(0, p)] = ligne.substr(p + 1);
  }

  bool Prets() const { return !Env("MAIL_POP3_PORT").empty(); }
  std::string Env(const std::string& cle) const {
    auto i = env_.find(cle);
    return i == env_.end() ? std::string{} : i->second;
  }
  std::string Smtp() const { return "127.0.0.1:" + Env("MAIL_SMTP_PORT"); }
  std::string Pop3() const { return "127.0.0.1:" + Env("MAIL_POP3_PORT"); }
  std::string Adresse(const std::string& u) const { return u + "@" + Env("MAIL_DOMAIN"); }

  // A user name no other test (or test process) uses.
  static std::string NouveauNom(const std::string& prefixe) {
    static int n = 0;
    return prefixe + std::to_string(getpid()) + "x" + std::to_string(++n);
  }

  // Adds POP3 users (name, password) through the fixture's mail-adduser, which
  // returns once the POP3 server knows them; a login of each proves it.
  void AjouterUtilisateurs(const std::vector<std::pair<std::string, std::string>>& comptes) const {
    std::vector<std::string> arguments{velorand::testing::dossierServeursEssai() + "/mail"};
    for (const auto& [u, mdp] : comptes) arguments.insert(arguments.end(), {u, mdp});
    ASSERT_EQ(velorand::testing::lancer(velorand::testing::dossierSource() + "/scripts/testservers/mail-adduser", arguments), 0);
    for (const auto& [u, mdp] : comptes) EXPECT_TRUE(ConnexionPop(Adresse(u), mdp)) << "the POP3 server does not know " << u;
  }

  // USER and PASS on the POP3 server: true when both are accepted.
  bool ConnexionPop(const std::string& utilisateur, const std::string& mdp) const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(Env("MAIL_POP3_PORT"))));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval delai{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    auto ligne = [&] {
      std::string l;
      char c;
      while (l.size() < 1000 && recv(fd, &c, 1, 0) == 1 && c != '\n') l += c;
      return l;
    };
    auto envoyer = [&](const std::string& t) { return send(fd, t.data(), t.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(t.size()); };
    ok = ok && ligne().rfind("+OK", 0) == 0 && envoyer("USER " + utilisateur + "\r\n") && ligne().rfind("+OK", 0) == 0 &&
         envoyer("PASS " + mdp + "\r\n") && ligne().rfind("+OK", 0) == 0;
    if (ok && envoyer("QUIT\r\n")) ligne();
    close(fd);
    return ok;
  }

  std::string Maildir(const std::string& u) const {
    return Env("MAIL_DIR") + "/mail/" + Env("MAIL_DOMAIN") + "/" + u + "/Maildir";
  }

  // Puts a message straight into a mailbox, as a delivery would.
  void Deposer(const std::string& u, const std::string& texte) const {
    static int k = 0;
    const std::string md = Maildir(u);
    for (const auto& d : {md, md + "/new", md + "/cur", md + "/tmp"}) {
      std::filesystem::create_directories(d);
      ASSERT_EQ(chown(d.c_str(), 65534, 65534), 0);
    }
    const std::string nom =
        std::to_string(time(nullptr)) + ".v" + std::to_string(getpid()) + "_" + std::to_string(++k) + ".test";
    velorand::testing::writeFile(md + "/tmp/" + nom, texte);
    // The server's own, as its folders: the library keeps the test's umask at 077.
    ASSERT_EQ(chown((md + "/tmp/" + nom).c_str(), 65534, 65534), 0);
    std::filesystem::rename(md + "/tmp/" + nom, md + "/new/" + nom);
  }

  // The messages of a mailbox, waiting (at most 10 s) until `nombre` are there.
  std::vector<std::string> Messages(const std::string& u, std::size_t nombre) const {
    std::vector<std::string> textes;
    for (int i = 0; i < 100; ++i) {
      textes.clear();
      for (const auto& d : {"/new", "/cur"})
        for (const auto& nom : Fichiers(Maildir(u) + d)) textes.push_back(velorand::testing::readFile(Maildir(u) + d + "/" + nom));
      if (textes.size() >= nombre) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return textes;
  }

  // The envelope that the SMTP server keeps queued for an address it cannot
  // deliver to (an unknown user): its DSN fields ("dsn-envid: ...",
  // "dsn-notify: ...") show what the client asked for. Waits at most 10 s.
  std::string EnveloppeEnAttente(const std::string& adresse) const {
    const std::string file = Env("MAIL_DIR") + "/smtpd/spool/queue";
    for (int i = 0; i < 100; ++i) {
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(file, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string texte = velorand::testing::readFile(it->path().string());
        if (texte.find("dest: " + adresse) != std::string::npos) return texte;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // Standard Base64; characters outside the alphabet (line ends) are skipped.
  static std::string Base64Decode(const std::string& texte) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string sortie;
    unsigned valeur = 0;
    int bits = 0;
    for (char c : texte) {
      auto p = alphabet.find(c);
      if (p == std::string::npos) continue;
      valeur = (valeur << 6) | static_cast<unsigned>(p);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        sortie += static_cast<char>((valeur >> bits) & 0xff);
      }
    }
    return sortie;
  }

  // Standard Base64 in lines of 76 characters.
  static std::string Base64Encode(const std::string& octets) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    std::size_t i = 0;
    for (; i + 2 < octets.size(); i += 3) {
      unsigned v = (static_cast<unsigned char>(octets[i]) << 16) | (static_cast<unsigned char>(octets[i + 1]) << 8) |
                   static_cast<unsigned char>(octets[i + 2]);
      for (int k = 18; k >= 0; k -= 6) s += alphabet[(v >> k) & 63];
      if (s.size() % 78 == 76) s += "\r\n";
    }
    if (i < octets.size()) {
      unsigned v = static_cast<unsigned char>(octets[i]) << 16;
      if (i + 1 < octets.size()) v |= static_cast<unsigned char>(octets[i + 1]) << 8;
      s += alphabet[(v >> 18) & 63];
      s += alphabet[(v >> 12) & 63];
      s += i + 1 < octets.size() ? alphabet[(v >> 6) & 63] : '=';
      s += '=';
    }
    return s;
  }

  // The files of a folder by name, hidden ones (the mail layer's sender records) apart.
  static std::vector<std::string> Fichiers(const std::string& dossier) {
    std::vector<std::string> noms;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dossier, ec))
      if (e.path().filename().string()[0] != '.') noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }

  // Every file under a folder whose content holds the text.
  static std::vector<std::string> FichiersContenant(const std::string& dossier, const std::string& texte) {
    std::vector<std::string> trouves;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dossier, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec) && velorand::testing::readFile(it->path().string()).find(texte) != std::string::npos)
        trouves.push_back(it->path().string());
    return trouves;
  }

 private:
  std::map<std::string, std::string> env_;
};

// A workspace and two mailboxes of the test's own on the test mail servers, so
// that tests may run side by side: the practitioner's (prat_, password mdp_)
// and a peer's (caisse_, password "mdp-caisse"). `prefixe` starts their names.
class AvecComptesMail : public EspaceOrvosv {
 protected:
  explicit AvecComptesMail(std::string prefixe) : prefixe_(std::move(prefixe)) {}
  void SetUp() override {
    EspaceOrvosv::SetUp();
    ASSERT_TRUE(mail_.Prets()) << "mail servers not started";
    prat_ = ServeursMail::NouveauNom(prefixe_);
    caisse_ = prat_ + "c";
    mdp_ = "Mdp-" + prat_ + "-secret";
    mail_.AjouterUtilisateurs({{prat_, mdp_}, {caisse_, "mdp-caisse"}});
  }

  // The password in clear in no file of the workspace (settings, logs, traces,
  // boxes, temporary files).
  void AucunMotDePasseEnClair() {
    EXPECT_EQ(ServeursMail::FichiersContenant(ws_.root(), mdp_), std::vector<std::string>{});
  }

  // A lot sent to `absent` (no such mailbox): the server keeps its envelope,
  // with the lot's subject as envelope ID and a report asked on failure only.
  void EnveloppeDemandeUnRapport(const std::string& absent, const std::string& sujet) {
    const std::string enveloppe = mail_.EnveloppeEnAttente(absent);
    EXPECT_NE(enveloppe.find("dsn-envid: " + sujet + "\n"), std::string::npos) << enveloppe;
    EXPECT_NE(enveloppe.find("dsn-notify: 2\n"), std::string::npos) << enveloppe;  // FAILURE only
  }

  // A message from an insurer to the practitioner: `entetes` after the common
  // headers, then the blank line and `corps`.
  std::string Message(const std::string& sujet, const std::string& entetes, const std::string& corps) {
    return "From: OC <oc@velorand.test>\r\nTo: " + mail_.Adresse(prat_) + "\r\nSubject: " + sujet +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0100\r\nMIME-Version: 1.0\r\n" + entetes + "\r\n" + corps;
  }

  ServeursMail mail_;
  std::string prat_, caisse_, mdp_;

 private:
  std::string prefixe_;
};
