#pragma once
// The test mail servers (scripts/testservers/mail-start): their ports, users
// of a test's own, and the Maildirs behind the POP3 server.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "velorand_testing.h"

class ServeursMail {
 public:
  ServeursMail() {
    std::ifstream f(VELORAND_TESTSERVERS_DIR "/mail/env");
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

  void AjouterUtilisateur(const std::string& u, const std::string& mdp) const {
    const std::string fichier = Env("MAIL_PASSWD_FILE");
    int verrou = open((fichier + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    flock(verrou, LOCK_EX);
    std::ofstream(fichier, std::ios::app) << Adresse(u) << ":{PLAIN}" << mdp << "::::::\n";
    close(verrou);
  }

  // Dovecot looks at its passwd-file at most once a second: a user added in
  // the second of an earlier lookup is known from the next second on.
  static void AttendreRelecture() {
    using namespace std::chrono;
    const auto maintenant = system_clock::now().time_since_epoch();
    const auto reste = seconds(1) - (duration_cast<milliseconds>(maintenant) % seconds(1));
    std::this_thread::sleep_for(reste + milliseconds(50));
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

  static std::vector<std::string> Fichiers(const std::string& dossier) {
    std::vector<std::string> noms;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dossier, ec)) noms.push_back(e.path().filename().string());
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
