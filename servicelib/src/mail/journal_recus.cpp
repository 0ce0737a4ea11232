/*
 * Keeps a text journal of received messages, so that putting their files in place can be taken up
 * again after an interruption. Ouvrir comes first: it sets the path and rebuilds the entries from
 * the file, and the other members work on both. Enregistrer appends a P line with its F lines,
 * moves the files, then appends a D line; Reprendre makes the remaining moves of entries without a
 * D and sweeps the folder. Lines are appended to the file before the list in memory is changed.
 */
#include "mail/journal_recus.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "velorand/ini.h"
#include "frame/temporaire.h"

namespace orvosv::messagerie {

namespace {

constexpr std::size_t kEntreesGardees = 2000;  // identities kept after a compaction

bool Lire(const std::string& chemin, std::string& octets) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  octets.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

// Tabs separate the fields and line feeds the lines of the journal, so a path holding one would be
// read back as a different entry. An empty path is refused too.
bool CheminSur(const std::string& s) { return !s.empty() && s.find_first_of("\t\r\n") == std::string::npos; }

// One move of a to b under identity X gives the line P, X, 1 and then the line F, a, b, separated
// by tabs. Ouvrir uses the count to know how many F lines belong to the entry.
std::string Bloc(const std::string& identite, const Deplacements& d) {
  std::string s = "P\t" + identite + "\t" + std::to_string(d.size()) + "\n";
  for (const auto& [temporaire, final] : d) s += "F\t" + temporaire + "\t" + final + "\n";
  return s;
}

}  // namespace

std::string JournalRecus::Identite(const std::string& texte) { return IdentiteFichiers(texte, {}); }

std::string JournalRecus::IdentiteFichiers(const std::string& texte, const std::vector<std::string>& fichiers) {
  unsigned char empreinte[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return {};
  bool ok = EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 && EVP_DigestUpdate(ctx, texte.data(), texte.size()) == 1;
  std::vector<char> tampon(1 << 16);
  for (const auto& chemin : fichiers) {
    std::ifstream f(chemin, std::ios::binary);
    // The line feed is hashed before each file, so a text without files and the same text with one
    // empty file get different identities. A file that cannot be opened makes the whole result
    // empty, which Enregistrer refuses.
    ok = ok && static_cast<bool>(f) && EVP_DigestUpdate(ctx, "\n", 1) == 1;
    while (ok && f) {
      f.read(tampon.data(), static_cast<std::streamsize>(tampon.size()));
      // The last read of a file normally comes up short and puts the stream in a failed state, yet
      // its bytes count: gcount is what tells how many to hash.
      if (f.gcount() > 0) ok = EVP_DigestUpdate(ctx, tampon.data(), static_cast<std::size_t>(f.gcount())) == 1;
    }
    ok = ok && !f.bad();
  }
  ok = ok && EVP_DigestFinal_ex(ctx, empreinte, &n) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) return {};
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned int i = 0; i < n; ++i) {
    // High half first, then low half: the byte 0x3f gives 3f, and the 32 bytes of the digest give
    // 64 characters.
    s += hex[empreinte[i] >> 4];
    s += hex[empreinte[i] & 15];
  }
  return s;
}

bool JournalRecus::Ouvrir() {
  entrees_.clear();
  const std::string dossier = DossierTemporaire();
  if (dossier.empty()) return false;
  chemin_ = dossier + "recus.journal";
  std::error_code ec;
  // A journal that does not exist yet is an ordinary first use and gives true with no entries;
  // only a failure to find out gives false.
  if (!std::filesystem::exists(chemin_, ec)) return !ec;
  std::string texte;
  if (!Lire(chemin_, texte)) return false;
  std::istringstream lignes(texte);
  std::string ligne;
  // A line cut by a crash (no final newline) is ignored: its entry was never
  // complete, so none of its moves happened.
  const bool finComplete = !texte.empty() && texte.back() == '\n';
  std::vector<std::string> toutes;
  while (std::getline(lignes, ligne)) toutes.push_back(ligne);
  if (!finComplete && !toutes.empty()) toutes.pop_back();
  for (std::size_t i = 0; i < toutes.size(); ++i) {
    std::istringstream champs(toutes[i]);
    std::string genre, identite, nombre;
    std::getline(champs, genre, '\t');
    std::getline(champs, identite, '\t');
    std::getline(champs, nombre, '\t');
    if (genre == "P") {
      Entree e;
      e.identite = identite;
      // With P at index 4 and a count of 2, the F lines are at 5 and 6, so at least 7 lines are
      // needed. The inner loop moves i past them.
      const std::size_t n = static_cast<std::size_t>(std::strtoul(nombre.c_str(), nullptr, 10));
      if (i + n >= toutes.size()) break;  // an entry cut by a crash: none of its moves happened
      for (std::size_t k = 0; k < n; ++k) {
        std::istringstream f(toutes[++i]);
        std::string marque, temporaire, final;
        std::getline(f, marque, '\t');
        std::getline(f, temporaire, '\t');
        std::getline(f, final, '\t');
        e.deplacements.emplace_back(temporaire, final);
      }
      entrees_.push_back(std::move(e));
    } else if (genre == "D") {
      // Searched from the end, so that the D line closes the latest entry of that identity. A D
      // line without a matching entry changes nothing.
      for (auto it = entrees_.rbegin(); it != entrees_.rend(); ++it)
        if (it->identite == identite) {
          it->fait = true;
          break;
        }
    }
  }
  return Compacter();
}

bool JournalRecus::Ajouter(const std::string& lignes) {
  const int fd = ::open(chemin_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t fait = 0;
  bool ok = true;
  // write may take only part of the text; the loop goes on from the bytes already written.
  while (ok && fait < lignes.size()) {
    const ssize_t n = ::write(fd, lignes.data() + fait, lignes.size() - fait);
    if (n <= 0) ok = false;
    else fait += static_cast<std::size_t>(n);
  }
  // The flush has to succeed before true is returned, because Enregistrer starts moving files on
  // the strength of that answer.
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool JournalRecus::Compacter() {
  // Nothing is rewritten up to 4000 entries, which spares a rewrite at each opening. At 4001,
  // debut is 2001 and the last 2000 are kept, together with older entries that are still open,
  // since Reprendre needs their moves.
  if (entrees_.size() <= 2 * kEntreesGardees) return true;
  std::vector<Entree> gardees;
  const std::size_t debut = entrees_.size() - kEntreesGardees;
  for (std::size_t i = 0; i < entrees_.size(); ++i)
    if (i >= debut || !entrees_[i].fait) gardees.push_back(entrees_[i]);
  std::string texte;
  for (const auto& e : gardees) {
    texte += Bloc(e.identite, e.deplacements);
    if (e.fait) texte += "D\t" + e.identite + "\t" + std::to_string(e.deplacements.size()) + "\n";
  }
  // The file is replaced before the list, so after a failure the list in memory still matches the
  // old journal.
  if (!velorand::ini::writeFileAtomically(chemin_, texte)) return false;
  entrees_ = std::move(gardees);
  return true;
}

bool JournalRecus::Reprendre() {
  for (auto& e : entrees_) {
    if (e.fait) continue;
    for (const auto& [temporaire, final] : e.deplacements) {
      std::error_code ec;
      // A temporary file that is gone is taken as a move already made. A move that fails returns
      // at once, before the D line and before the sweep below, so the entry stays open and its
      // files stay available.
      if (std::filesystem::exists(temporaire, ec) && !PlacerFichier(temporaire, final)) return false;
    }
    if (!Ajouter("D\t" + e.identite + "\t" + std::to_string(e.deplacements.size()) + "\n")) return false;
    e.fait = true;
  }
  // Every entry is closed now: what a crash left of a receive or of a
  // decompression in the private folder is of no use any more.
  std::error_code ec;
  const std::filesystem::path dossier = std::filesystem::path(chemin_).parent_path();
  std::filesystem::directory_iterator it(dossier, ec), fin;
  std::vector<std::filesystem::path> restes;
  for (; !ec && it != fin; it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    // The lengths are the prefix plus six characters: 4 + 6 for recu, 5 + 6 for B2UNZ, 3 + 6 for
    // rss.
    const bool reste = (nom.size() == 10 && nom.rfind("recu", 0) == 0) || (nom.size() == 11 && nom.rfind("B2UNZ", 0) == 0) ||
                       (nom.size() == 9 && nom.rfind("rss", 0) == 0) ||
                       (nom.rfind("RSS", 0) == 0 && it->path().extension() == ".part");
    if (reste) restes.push_back(it->path());
  }
  // Removed only after the walk has ended, so that the folder does not change under the iterator.
  // A file that cannot be removed does not make the call fail.
  for (const auto& r : restes) std::filesystem::remove(r, ec);
  return true;
}

// An entry counts as known even while it is still open, so Reprendre should have succeeded first.
// The count is not written when the answer is false.
bool JournalRecus::Connu(const std::string& identite, int& fichiers) const {
  for (const auto& e : entrees_)
    if (e.identite == identite) {
      fichiers = static_cast<int>(e.deplacements.size());
      return true;
    }
  return false;
}

// Each temporary file has to pass Synchroniser before the P block is written. Once that block is
// in the journal, a false return leaves the entry open for Reprendre, so the caller must then keep
// the temporary files.
bool JournalRecus::Enregistrer(const std::string& identite, const Deplacements& deplacements) {
  if (identite.empty()) return false;
  for (const auto& [temporaire, final] : deplacements)
    if (!CheminSur(temporaire) || !CheminSur(final) || !Synchroniser(temporaire)) return false;
  if (!Ajouter(Bloc(identite, deplacements))) return false;
  entrees_.push_back(Entree{identite, deplacements, false});
  for (const auto& [temporaire, final] : deplacements)
    if (!PlacerFichier(temporaire, final)) return false;
  if (!Ajouter("D\t" + identite + "\t" + std::to_string(deplacements.size()) + "\n")) return false;
  entrees_.back().fait = true;
  return true;
}

}  // namespace orvosv::messagerie
