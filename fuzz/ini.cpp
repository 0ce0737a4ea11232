// INI files from outside: reading never fails, whatever the bytes; writing
// one key changes no other key, and writing it again leaves the file as it is.

#include <map>
#include <optional>
#include <utility>

#include "commun.h"
#include "velorand/ini.h"

namespace {

// A name as the reader compares it: without case or surrounding blanks, up
// to its first NUL byte.
std::string Minuscules(std::string s) {
  s = s.substr(0, s.find('\0'));
  const auto debut = s.find_first_not_of(" \t\r");
  s = debut == std::string::npos ? std::string() : s.substr(debut, s.find_last_not_of(" \t\r") + 1 - debut);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every readable (section, key) -> value, names folded as the reader folds them.
std::map<std::pair<std::string, std::string>, std::optional<std::string>> Tout(const std::string& fichier) {
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> valeurs;
  for (const auto& s : velorand::ini::sections(fichier))
    for (const auto& k : velorand::ini::keys(fichier, s))
      valeurs[{Minuscules(s), Minuscules(k)}] = velorand::ini::find(fichier, s, k);
  return valeurs;
}

}  // namespace

// The input: the file's bytes, then after the last NUL byte "section\x01key\x01value".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string entree(reinterpret_cast<const char*>(data), size);
  const auto nul = entree.rfind('\0');
  const std::string contenu = nul == std::string::npos ? entree : entree.substr(0, nul);
  std::string ecriture = nul == std::string::npos ? std::string("S\x01K\x01V") : entree.substr(nul + 1);
  const auto a = ecriture.find('\x01');
  const auto b = a == std::string::npos ? a : ecriture.find('\x01', a + 1);
  if (b == std::string::npos) ecriture = "S\x01K\x01V";
  const auto u = ecriture.find('\x01'), v = ecriture.find('\x01', u + 1);
  const std::string section = ecriture.substr(0, u), cle = ecriture.substr(u + 1, v - u - 1),
                    valeur = ecriture.substr(v + 1);

  const std::string fichier = fuzz::DossierVide("ini") + "/profil.ini";
  fuzz::Ecrire(fichier, contenu);
  const auto avant = Tout(fichier);
  for (const auto& [nom, val] : avant) {
    (void)velorand::ini::readString(fichier, nom.first, nom.second, "def", 3);
    (void)velorand::ini::readInt(fichier, nom.first, nom.second, 7);
  }

  const bool ecrit = velorand::ini::writeString(fichier, section, cle, valeur);
  const std::string apres = fuzz::Lire(fichier);
  if (!ecrit) {
    VERIFIER(apres == contenu);
    return 0;
  }
  // Read back as written (blanks and one pair of quotes around a value are not kept).
  const bool simple = !valeur.empty() && valeur.front() != ' ' && valeur.front() != '\t' && valeur.back() != ' ' &&
                      valeur.back() != '\t' && valeur.front() != '"' && valeur.front() != '\'';
  if (simple) VERIFIER(velorand::ini::find(fichier, section, cle) == valeur);
  // No other key changed, none lost.
  auto maintenant = Tout(fichier);
  const std::pair<std::string, std::string> ecrite{Minuscules(section), Minuscules(cle)};
  for (const auto& [nom, val] : avant) {
    if (nom == ecrite) continue;
    VERIFIER(maintenant.count(nom) == 1 && maintenant[nom] == val);
  }
  // The same write again: nothing changes, the file does not grow.
  VERIFIER(velorand::ini::writeString(fichier, section, cle, valeur));
  VERIFIER(fuzz::Lire(fichier) == apres);
  return 0;
}
