/*
 * Turns the text file of a demo card into a Carte. For a given path, chargerCarte first compares
 * the file's stat with a per-thread cache, and on a miss reads the text through lireFichierBorne
 * and hands it to analyserCarte. The parser works line by line: settings come before the first
 * [number] section, and each line after it adds a field to the group last opened. Failures return
 * false with a French message, to which chargerCarte adds the path.
 */
#include "carte.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <map>

#include "velorand/file_stat.h"
#include "velorand/text1252.h"

namespace sesam {

namespace {

// Passing one of these limits (262144 bytes of text, 300 groups, 200 fields in a group) rejects
// the whole card; nothing is cut to fit.
constexpr std::size_t kTailleMaxCarte = 256 * 1024;
constexpr std::size_t kGroupesMax = 300;
constexpr std::size_t kChampsMax = 200;

std::string rogner(const std::string& s) {
  std::size_t debut = 0, fin = s.size();
  while (debut < fin && std::isspace(static_cast<unsigned char>(s[debut]))) ++debut;
  while (fin > debut && std::isspace(static_cast<unsigned char>(s[fin - 1]))) --fin;
  return s.substr(debut, fin - debut);
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; callers test for -1 before
// computing with it.
int valeurHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Windows-1252 bytes of a value, with \xNN and \\ turned into their bytes.
bool valeurChamp(const std::string& texte, std::string& octets) {
  // Converted before the escapes are decoded, so that a byte written \xE9 enters the field as 0xE9
  // and is not taken for UTF-8 text.
  const std::string s = velorand::text1252::fromUtf8(texte);
  octets.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      octets += s[i];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '\\') {
      octets += '\\';
      ++i;
    } else if (i + 3 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && valeurHexa(s[i + 2]) >= 0 &&
               valeurHexa(s[i + 3]) >= 0) {
      // For \x41 this is 4 * 16 + 1 = 65, the letter A. Skipping 3 here, plus the loop's own step,
      // passes the four characters.
      octets += static_cast<char>(valeurHexa(s[i + 2]) * 16 + valeurHexa(s[i + 3]));
      i += 3;
    } else {
      // A lone backslash or a short escape such as \x4 refuses the value; octets then holds the
      // part decoded so far.
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Carte::identifiant() const {
  // The first group of a matching type in file order decides, even when its field is empty. No
  // such group gives an empty string.
  for (const auto& g : groupes) {
    if (estCps() && g.type == 1) return g.champ(2);
    if (estVitale() && (g.type == 101 || g.type == 40)) return g.champ(1);
  }
  return {};
}

bool lireCodeHexa(const std::string& texte, std::uint16_t& code) {
  std::string t = rogner(texte);
  // The prefix is dropped only when something follows it: "0x" alone stays whole and fails on its
  // x.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
  // Four digits at most keep v within 0xFFFF, so the cast below loses nothing. The output is
  // written on success alone; a refused text leaves the caller's value as it was.
  if (t.empty() || t.size() > 4) return false;
  unsigned v = 0;
  for (char c : t) {
    const int h = valeurHexa(c);
    if (h < 0) return false;
    v = v * 16 + static_cast<unsigned>(h);
  }
  code = static_cast<std::uint16_t>(v);
  return true;
}

bool analyserCarte(const std::string& texte, Carte& carte, std::string& erreur) {
  // A failure leaves here whatever was parsed before the bad line. chargerCarte therefore parses
  // into a local, and neither its caller's card nor the cache receives a partial one.
  carte = Carte{};
  std::size_t debut = 0;
  int numeroLigne = 0;
  Groupe* courant = nullptr;
  auto echec = [&](const std::string& message) {
    erreur = "ligne " + std::to_string(numeroLigne) + " : " + message;
    return false;
  };
  while (debut < texte.size()) {
    std::size_t fin = texte.find('\n', debut);
    if (fin == std::string::npos) fin = texte.size();
    // Trimming also removes the '\r' of a file with Windows line ends.
    const std::string ligne = rogner(texte.substr(debut, fin - debut));
    debut = fin + 1;
    // Counted before blank and comment lines are skipped, so that the number in a message matches
    // the line seen in an editor.
    ++numeroLigne;
    if (ligne.empty() || ligne[0] == '#' || ligne[0] == ';') continue;
    if (ligne.front() == '[') {
      if (ligne.back() != ']') return echec("section mal fermée");
      const std::string nombre = rogner(ligne.substr(1, ligne.size() - 2));
      // Five digits at most bound the sum below to 99999, well before it could overflow; the range
      // test then refuses 65536 and above.
      if (nombre.empty() || nombre.size() > 5) return echec("numéro de groupe invalide");
      unsigned long type = 0;
      for (char c : nombre) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return echec("numéro de groupe invalide");
        type = type * 10 + static_cast<unsigned long>(c - '0');
      }
      if (type == 0 || type > 65535) return echec("numéro de groupe invalide");
      if (carte.groupes.size() >= kGroupesMax) return echec("trop de groupes");
      carte.groupes.push_back(Groupe{static_cast<std::uint16_t>(type), {}});
      // Taken again after each push_back: a growing vector may move its groups, which would leave
      // the former pointer dangling.
      courant = &carte.groupes.back();
      continue;
    }
    // The first '=' separates; later ones belong to the value.
    const std::size_t egal = ligne.find('=');
    if (egal == std::string::npos) return echec("ligne sans « = »");
    const std::string cle = rogner(ligne.substr(0, egal));
    const std::string valeur = rogner(ligne.substr(egal + 1));
    // Inside a group the key is not looked at: the order of the lines numbers the fields, so
    // removing or moving one shifts those after it.
    if (courant) {
      std::string octets;
      if (!valeurChamp(valeur, octets)) return echec("séquence \\ invalide");
      if (courant->champs.size() >= kChampsMax) return echec("trop de champs");
      courant->champs.push_back(std::move(octets));
      continue;
    }
    if (cle == "carte") {
      if (valeur != "cps" && valeur != "vitale") return echec("carte = cps ou vitale attendu");
      carte.nature = valeur;
    } else if (cle == "libelle") {
      carte.libelle = valeur;
    } else if (cle == "code_porteur") {
      carte.codePorteur = valeur;
    } else if (cle == "saisie_clavier") {
      carte.saisieClavier = valeur == "1" || valeur == "oui";
    } else if (cle == "code") {
      if (!lireCodeHexa(valeur, carte.code)) return echec("code hexadécimal attendu");
    } else if (cle == "avertissement") {
      if (!lireCodeHexa(valeur, carte.avertissement)) return echec("code hexadécimal attendu");
    } else {
      return echec("clé inconnue « " + cle + " »");
    }
  }
  if (carte.nature.empty()) {
    erreur = "la carte ne dit pas sa nature (carte = cps ou vitale)";
    return false;
  }
  return true;
}

bool lireFichierBorne(const std::string& chemin, std::string& contenu, std::size_t maximum) {
  // Regular files only, checked before the open: a pipe or a device would hold or flood the reading.
  struct stat st {};
  if (::stat(chemin.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maximum)
    return false;
  // The path may have been replaced since the stat. O_NONBLOCK keeps the open of a pipe from
  // waiting, and the fstat below checks the file really opened.
  const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  contenu.clear();
  char tampon[8192];
  bool lu = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (lu) {
    const ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    // The limit is checked again on the bytes read, since the file may grow after its stat. On
    // failure contenu may hold a partial text.
    if (n < 0 || contenu.size() + static_cast<std::size_t>(n) > maximum) {
      lu = false;
      break;
    }
    if (n == 0) break;
    contenu.append(tampon, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return lu;
}

namespace {

// A card file as last read: the reader is asked for the same card many times
// in a row, by every function that checks it.
struct CarteLue {
  struct stat st {};
  std::string texte;
  Carte carte;
  // Settled when read (file_stat::settled): a later change, in place or by a
  // replacement, shows in its stat; a fresher one is read again at every call
  // (its text, when the same, is not analysed again).
  bool rassise = false;
};

}  // namespace

bool chargerCarte(const std::string& chemin, Carte& carte, std::string& erreur, bool* absente) {
  // One cache per thread, so no lock is needed here.
  thread_local std::map<std::string, CarteLue> lues;
  struct stat st {};
  const bool present = ::stat(chemin.c_str(), &st) == 0;
  if (absente) *absente = !present;
  auto it = lues.find(chemin);
  if (present && it != lues.end() && it->second.rassise && velorand::file_stat::same(it->second.st, st)) {
    carte = it->second.carte;
    return true;
  }
  timespec maintenant {};
  ::clock_gettime(CLOCK_REALTIME, &maintenant);
  std::string texte;
  if (!present || !lireFichierBorne(chemin, texte, kTailleMaxCarte)) {
    erreur = "fichier illisible ou trop grand : " + chemin;
    return false;
  }
  // The same text under a new stat keeps the parsed card; the stat is still refreshed below.
  if (it == lues.end() || it->second.texte != texte) {
    Carte lue;
    if (!analyserCarte(texte, lue, erreur)) {
      erreur = chemin + ", " + erreur;
      // The cache is left as it was, so a faulty file is parsed again at the next call and its
      // message given again.
      return false;
    }
    if (it == lues.end()) {
      // Reached only when `it` is end(), so emptying the cache takes away no entry in use.
      if (lues.size() >= 16) lues.clear();
      it = lues.emplace(chemin, CarteLue{}).first;
    }
    it->second.texte = std::move(texte);
    it->second.carte = std::move(lue);
  }
  // The stat taken before the read: a change made since shows at the next call.
  it->second.st = st;
  it->second.rassise = velorand::file_stat::settled(st, maintenant);
  carte = it->second.carte;
  return true;
}

}  // namespace sesam
