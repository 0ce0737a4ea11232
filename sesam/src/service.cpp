/*
 * Hands out and takes back the memory zones of a Service, logs its calls, and holds helpers for
 * dates, texts and scripted answers. A zone is allocated by rendre, recorded in m_zones and
 * released through liberer, which accepts only recorded pointers. A call can end through terminer,
 * which logs the code and passes it back. reponseScriptee uses up its file one block per call, so
 * the order of calls decides which answer each one gets.
 */
#include "service.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "journal_commun.h"
#include "velorand/text1252.h"

namespace sesam {

void Service::journaliser(const std::string& ligne) const {
  journalPropre(m_journal, ligne);
  journalCommun(ligne);
}

// Returns the code unchanged, so a function can log and leave in one statement.
unsigned short Service::terminer(const std::string& appel, unsigned short code, const std::string& suite) const {
  journaliser(appel + " -> " + hexa(code) + suite);
  return code;
}

// Empty content still gets one byte, so the caller receives a non-null pointer with size 0. If
// allocation fails the pointer is null, the size 0, and nothing is recorded. No terminating zero
// is added.
bool Service::rendre(void** zone, size_t* taille, const std::string& octets) {
  *zone = std::malloc(octets.empty() ? 1 : octets.size());
  *taille = 0;
  if (!*zone) return false;
  if (!octets.empty()) std::memcpy(*zone, octets.data(), octets.size());
  *taille = octets.size();
  m_zones.insert(*zone);
  return true;
}

// A null pointer, a foreign one or one already released isn't in the set, so it's refused without
// reaching std::free.
bool Service::liberer(void* zone) {
  const auto it = m_zones.find(zone);
  if (it == m_zones.end()) return false;
  std::free(zone);
  m_zones.erase(it);
  return true;
}

int Service::vivantes() const { return static_cast<int>(m_zones.size()); }

std::string hexa(unsigned short code) {
  char t[8];
  std::snprintf(t, sizeof t, "0x%04X", code);
  return t;
}

std::string typesGroupes(const std::vector<Groupe>& groupes) {
  std::string s = "[";
  for (std::size_t i = 0; i < groupes.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(groupes[i].type);
  }
  return s + "]";
}

// Reads at most `maximum` characters, so a full field without a terminating zero is accepted; null
// gives an empty string.
std::string copie(const char* s, std::size_t maximum) { return s ? std::string(s, strnlen(s, maximum)) : std::string(); }

bool dateValide(const std::string& date) {
  if (date.size() != 8) return false;
  for (char c : date)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int a = std::atoi(date.substr(0, 4).c_str()), m = std::atoi(date.substr(4, 2).c_str()),
            j = std::atoi(date.substr(6, 2).c_str());
  // February is allowed 29 days here; the leap year test below then refuses the 29th in other
  // years: 2000 passes, 1900 doesn't.
  static const int jours[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || j < 1 || j > jours[m - 1]) return false;
  const bool bissextile = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
  return !(m == 2 && j == 29 && !bissextile);
}

int ageEnAnnees(const std::string& naissance, const std::string& date) {
  if (naissance.size() < 8 || date.size() < 8 || !dateValide(naissance.substr(0, 8)) || !dateValide(date.substr(0, 8)))
    return -1;
  const int n = std::atoi(naissance.substr(0, 8).c_str()), d = std::atoi(date.substr(0, 8).c_str());
  if (d < n) return -1;
  // Subtracting yyyymmdd numbers counts full years: born 19900611, on 20240610 the difference is
  // 339999, so 33; a day later it's 340000, so 34.
  return (d - n) / 10000;
}

// Takes the first block of the file, up to a line starting with "---", and leaves the others for
// later calls. With "code|0", "---", "code|5", the first call gives 0, the second 5, and the third
// finds the file empty and returns false.
bool reponseScriptee(const std::string& chemin, unsigned short& code, std::vector<Groupe>& groupes) {
  std::FILE* f = std::fopen(chemin.c_str(), "rb");
  if (!f) return false;
  std::string texte;
  char tampon[4096];
  for (std::size_t n; (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;) texte.append(tampon, n);
  std::fclose(f);
  std::string bloc = texte, reste;
  const std::size_t separateur = texte.find("\n---");
  if (separateur != std::string::npos) {
    bloc = texte.substr(0, separateur);
    const std::size_t suite = texte.find('\n', separateur + 1);
    if (suite != std::string::npos) reste = texte.substr(suite + 1);
  }
  // A blank block counts as the end only when nothing follows it. Otherwise it's used up like any
  // other and returns true with the caller's code and groups unchanged.
  if (bloc.find_first_not_of(" \t\r\n") == std::string::npos && reste.empty()) return false;
  if (std::FILE* w = std::fopen(chemin.c_str(), "wb")) {
    std::fwrite(reste.data(), 1, reste.size(), w);
    std::fclose(w);
  }
  std::size_t debut = 0;
  while (debut < bloc.size()) {
    std::size_t eol = bloc.find('\n', debut);
    if (eol == std::string::npos) eol = bloc.size();
    std::string ligne = bloc.substr(debut, eol - debut);
    debut = eol + 1;
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    std::vector<std::string> champs;
    std::size_t p = 0;
    for (std::size_t q; (q = ligne.find('|', p)) != std::string::npos; p = q + 1) champs.push_back(ligne.substr(p, q - p));
    champs.push_back(ligne.substr(p));
    if (champs[0] == "code" && champs.size() > 1) {
      // Read as decimal, unlike the hexadecimal form used in the log.
      code = static_cast<unsigned short>(std::strtol(champs[1].c_str(), nullptr, 10));
    } else if (champs[0] == "groupe" && champs.size() > 1) {
      Groupe g{static_cast<std::uint16_t>(std::strtol(champs[1].c_str(), nullptr, 10)), {}};
      // The script is in UTF-8 while the groups carry Windows-1252 text, hence the conversion
      // field by field.
      for (std::size_t i = 2; i < champs.size(); ++i) g.champs.push_back(velorand::text1252::fromUtf8(champs[i]));
      groupes.push_back(g);
    }
  }
  return true;
}

}  // namespace sesam
