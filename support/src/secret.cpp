/*
 * Seals passwords with libsodium's secretbox and keeps them in ini files as prefixed base64 text.
 * Reading a password tests the prefix first: a sealed value is opened, while a clear one is
 * returned and written back sealed. Sealing and opening get their key from the same helper, which
 * creates the key file if it is absent, so a value opens only with the key it was sealed under.
 */
#include "velorand/secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "velorand/ini.h"
#include "velorand/workspace.h"

namespace velorand::secret {

namespace {

// Changing this would make stored sealed values look like clear text, to be returned as they are
// and sealed a second time.
constexpr const char* kPrefixe = "$vs1$";

// read() may return fewer bytes than asked, hence the loop. End of file before n bytes counts as
// failure, so a short key file is refused.
bool LireTout(int fd, unsigned char* octets, std::size_t n) {
  std::size_t lus = 0;
  while (lus < n) {
    ssize_t r = ::read(fd, octets + lus, n - lus);
    if (r <= 0) return false;
    lus += static_cast<std::size_t>(r);
  }
  return true;
}

// The workspace key, made on first use. Two processes racing to make it
// agree: the loser of O_EXCL reads the winner's file.
bool Cle(unsigned char cle[crypto_secretbox_KEYBYTES], const std::string& dossierCle) {
  if (sodium_init() < 0) return false;
  const std::string dossier = dossierCle.empty() ? workspace::windowsDir() : dossierCle;
  const std::string chemin = dossier + "/.cle";
  workspace::makeDirs(dossier);
  // The second pass lets a process that lost the race read the key the winner linked.
  for (int essai = 0; essai < 2; ++essai) {
    int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      bool ok = LireTout(fd, cle, crypto_secretbox_KEYBYTES);
      ::close(fd);
      if (ok) return true;
      if (essai == 1) return false;
      ::usleep(100 * 1000);  // a writer may be filling it
      continue;
    }
    // The key is written and synced under a per-process name first, so the final name appears only
    // once the content is complete.
    const std::string temporaire = chemin + ".tmp" + std::to_string(::getpid());
    fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    crypto_secretbox_keygen(cle);
    bool ok = ::write(fd, cle, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES) &&
              ::fsync(fd) == 0;
    ::close(fd);
    // link() fails when another process made the key first: use theirs.
    ok = ok && ::link(temporaire.c_str(), chemin.c_str()) == 0;
    ::unlink(temporaire.c_str());
    if (ok) return true;
  }
  return false;
}

}  // namespace

bool EstScelle(const std::string& valeur) { return valeur.rfind(kPrefixe, 0) == 0; }

std::optional<std::string> Sceller(const std::string& motDePasse, const std::string& dossierCle) {
  unsigned char cle[crypto_secretbox_KEYBYTES];
  if (!Cle(cle, dossierCle)) return std::nullopt;
  // Layout is nonce, MAC, then ciphertext: an 8-byte password takes 24 + 16 + 8 = 48 bytes, or 64
  // base64 characters.
  std::vector<unsigned char> boite(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + motDePasse.size());
  // A fresh nonce for each call makes equal passwords seal differently. It is stored in front
  // because opening needs it.
  randombytes_buf(boite.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(boite.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(motDePasse.data()), motDePasse.size(), boite.data(),
                        cle);
  sodium_memzero(cle, sizeof cle);
  std::string texte(sodium_base64_ENCODED_LEN(boite.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(texte.data(), texte.size(), boite.data(), boite.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts a terminating NUL, which must not end up in the stored value.
  texte.resize(std::char_traits<char>::length(texte.c_str()));
  return kPrefixe + texte;
}

std::optional<std::string> Ouvrir(const std::string& valeur, const std::string& dossierCle) {
  if (!EstScelle(valeur)) return std::nullopt;
  unsigned char cle[crypto_secretbox_KEYBYTES];
  if (!Cle(cle, dossierCle)) return std::nullopt;
  const std::string texte = valeur.substr(std::char_traits<char>::length(kPrefixe));
  // Decoded base64 is shorter than its text, so this size is enough.
  std::vector<unsigned char> boite(texte.size());
  std::size_t longueur = 0;
  std::optional<std::string> resultat;
  // The minimum length keeps the subtraction below from wrapping around.
  if (sodium_base642bin(boite.data(), boite.size(), texte.data(), texte.size(), nullptr, &longueur, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) == 0 &&
      longueur >= crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    std::string clair(longueur - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // A wrong key or altered data fails the MAC check and leaves the result empty.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clair.data()),
                                   boite.data() + crypto_secretbox_NONCEBYTES, longueur - crypto_secretbox_NONCEBYTES,
                                   boite.data(), cle) == 0)
      resultat = std::move(clair);
  }
  sodium_memzero(cle, sizeof cle);
  return resultat;
}

// A sealed value that cannot be opened gives an empty string, just like an empty entry. If sealing
// a clear value fails, it is still returned and the file stays unchanged.
std::string LireMotDePasse(const std::string& fichier, const std::string& section, const std::string& cle,
                           const std::string& dossierCle) {
  const std::string valeur = ini::readString(fichier, section, cle);
  if (valeur.empty()) return {};
  if (EstScelle(valeur)) return Ouvrir(valeur, dossierCle).value_or(std::string{});
  // An old clear value: used this once and stored sealed from now on.
  if (auto scelle = Sceller(valeur, dossierCle)) ini::writeString(fichier, section, cle, *scelle);
  return valeur;
}

}  // namespace velorand::secret
