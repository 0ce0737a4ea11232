#pragma once
// The journal that the SSV, SRT and STS stand-ins share, <root>/log/sesam-demo.log:
// every call of any of them, in the order the calls were made (each library
// also keeps its own journal). Each line is one append, so lines written by
// several libraries or processes never mix.

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "velorand/workspace.h"

namespace sesam {

// The journals stay open from one line to the next (a few at a time: a
// process may move from one workspace to another); one removed since its
// last line is made again.
inline int journalOuvert(const std::string& fichier, const std::string& dossier) {
  struct Ouvert {
    std::string fichier;
    int fd;
  };
  // Never destroyed: each stand-in library holds this function, and the
  // object it keeps is one.
  static auto& ouverts = *new std::vector<Ouvert>;
  for (auto it = ouverts.begin(); it != ouverts.end(); ++it) {
    if (it->fichier != fichier) continue;
    struct stat st {};
    if (fstat(it->fd, &st) == 0 && st.st_nlink > 0) return it->fd;
    close(it->fd);
    ouverts.erase(it);
    break;
  }
  const int ouverture = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  int fd = open(fichier.c_str(), ouverture, 0644);
  if (fd < 0 && errno == ENOENT && !dossier.empty()) {
    velorand::workspace::makeDirs(dossier);
    fd = open(fichier.c_str(), ouverture, 0644);
  }
  if (fd < 0) return -1;
  if (ouverts.size() >= 8) {
    close(ouverts.front().fd);
    ouverts.erase(ouverts.begin());
  }
  ouverts.push_back({fichier, fd});
  return fd;
}

// The line, stamped with the local time, appended to the file in one write;
// its folder made when missing (dossier empty: none made).
inline void ajouterLigne(const std::string& fichier, const std::string& ligne, const std::string& dossier) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char horodatage[32];
  std::strftime(horodatage, sizeof horodatage, "%Y-%m-%d %H:%M:%S ", &tm);
  const std::string texte = horodatage + ligne + "\n";
  static auto& verrou = *new std::mutex;
  const std::lock_guard<std::mutex> garde(verrou);
  const int fd = journalOuvert(fichier, dossier);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t ecrits = write(fd, texte.data(), texte.size());
}

// A library's own journal, <root>/log/<nom>.
inline void journalPropre(const std::string& nom, const std::string& ligne) {
  namespace ws = velorand::workspace;
  const std::string dossier = ws::logDir();
  ajouterLigne(dossier + "/" + nom, ligne, dossier);
}

inline void journalCommun(const std::string& ligne) { journalPropre("sesam-demo.log", ligne); }

// A text argument as given, bounded and printable; "NULL" when absent.
inline std::string texteJournal(const char* s) {
  if (!s) return "NULL";
  std::string v(s, strnlen(s, 64));
  for (char& c : v)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return "\"" + v + "\"";
}

}  // namespace sesam
