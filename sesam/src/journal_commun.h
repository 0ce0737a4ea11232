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
#include <string>

#include "velorand/workspace.h"

namespace sesam {

// The line, stamped with the local time, appended to the file in one write;
// its folder made when missing (dossier empty: none made).
inline void ajouterLigne(const std::string& fichier, const std::string& ligne, const std::string& dossier) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char horodatage[32];
  std::strftime(horodatage, sizeof horodatage, "%Y-%m-%d %H:%M:%S ", &tm);
  const std::string texte = horodatage + ligne + "\n";
  // The journals are written at every call: each one's descriptor stays open
  // while its path still names the same file (one stat a line instead of an
  // open and a close); a file removed or replaced is opened again.
  struct Ouvert {
    std::string fichier;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
  };
  thread_local Ouvert ouverts[4];
  struct stat st {};
  const bool present = ::stat(fichier.c_str(), &st) == 0;
  Ouvert* o = nullptr;
  for (Ouvert& x : ouverts)
    if (x.fd >= 0 && x.fichier == fichier) o = &x;
  if (o && (!present || o->dev != st.st_dev || o->ino != st.st_ino)) {
    close(o->fd);
    o->fd = -1;
  }
  if (!o || o->fd < 0) {
    const int ouverture = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
    int fd = open(fichier.c_str(), ouverture, 0644);
    if (fd < 0 && errno == ENOENT && !dossier.empty()) {
      velorand::workspace::makeDirs(dossier);
      fd = open(fichier.c_str(), ouverture, 0644);
    }
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) close(fd);
      return;
    }
    if (!o) {
      o = &ouverts[0];
      for (Ouvert& x : ouverts)
        if (x.fd < 0) o = &x;
      if (o->fd >= 0) close(o->fd);  // all four in use: the first one goes
    }
    *o = Ouvert{fichier, fd, st.st_dev, st.st_ino};
  }
  [[maybe_unused]] const ssize_t ecrits = write(o->fd, texte.data(), texte.size());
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
