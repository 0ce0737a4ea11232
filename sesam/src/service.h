#pragma once
// What the SRT and STS stand-ins share: their journal in <root>/log/, the
// output zones they hand out (counted until given back), and the shape of the
// texts they journal. One instance per library.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "journal_commun.h"
#include "zone.h"

namespace sesam {

class Service {
 public:
  // `journal`: file name in the workspace's log folder, e.g. "srtw32-demo.log".
  // `prefixe`: the library's prefix in function names, e.g. "SRT".
  explicit Service(const char* journal) : m_journal(journal) {}

  std::mutex& verrou() { return m_verrou; }

  void journaliser(const std::string& ligne) const;
  // Journals "<appel> -> 0x<code><suite>" and returns the code.
  unsigned short terminer(const std::string& appel, unsigned short code, const std::string& suite = {}) const;

  // Copies `octets` into a zone of the library's own; false when out of memory.
  bool rendre(void** zone, size_t* taille, const std::string& octets);
  bool liberer(void* zone);
  int vivantes() const;

 private:
  std::string m_journal;
  mutable std::mutex m_verrou;
  std::set<void*> m_zones;
};

std::string hexa(unsigned short code);
std::string typesGroupes(const std::vector<Groupe>& groupes);
// A bounded copy of a C text (empty for NULL).
std::string copie(const char* s, std::size_t maximum = 256);
// True for 8 digits forming a real calendar date.
bool dateValide(const std::string& date);
// Whole years from a "yyyymmdd" birth date to a "yyyymmdd" date; -1 when unreadable.
int ageEnAnnees(const std::string& naissance, const std::string& date);

// A scripted answer, for tests: the first block of the file (blocks separated
// by a line "---") is taken and the file written back without it.
// "code|<decimal>" gives the answer code, "groupe|<type>|<field>|..." one
// answer group (UTF-8 text). False when there is no file or no block left.
bool reponseScriptee(const std::string& chemin, unsigned short& code, std::vector<Groupe>& groupes);

}  // namespace sesam
