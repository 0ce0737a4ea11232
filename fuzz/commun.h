#pragma once
// What every fuzz target shares: a property check that stops the run, and a
// private workspace of its own for the targets that read or write files.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#define VERIFIER(condition)                                                                     \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);      \
      std::abort();                                                                             \
    }                                                                                           \
  } while (0)

namespace fuzz {

// A workspace folder made once per process (VELORAND_WORKSPACE points to it)
// and removed at its end.
inline const std::string& Espace() {
  static const std::string racine = [] {
    std::string modele = (std::filesystem::temp_directory_path() / "velorand-fuzz-XXXXXX").string();
    if (!::mkdtemp(modele.data())) std::abort();
    ::setenv("VELORAND_WORKSPACE", modele.c_str(), 1);
    std::filesystem::create_directories(modele + "/etc");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::getenv("VELORAND_WORKSPACE"), ec);
    });
    return modele;
  }();
  return racine;
}

// A folder of the workspace, emptied: every input starts from the same state.
inline std::string DossierVide(const std::string& nom) {
  const std::string d = Espace() + "/" + nom;
  std::error_code ec;
  std::filesystem::remove_all(d, ec);
  std::filesystem::create_directories(d);
  return d;
}

inline void Ecrire(const std::string& chemin, const std::string& octets) {
  std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
  f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  if (!f) std::abort();
}

// The file's bytes; "<absent>" when it does not exist.
inline std::string Lire(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return "<absent>";
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline std::size_t NombreDeFichiers(const std::string& dossier) {
  std::error_code ec;
  std::size_t n = 0;
  for (std::filesystem::recursive_directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec))
    if (it->is_regular_file()) ++n;
  return n;
}

}  // namespace fuzz
