#pragma once
// The journal that the SSV, SRT and STS stand-ins share, <root>/log/sesam-demo.log:
// every call of any of them, in the order the calls were made (each library
// also keeps its own journal). Each line is one append, so lines written by
// several libraries or processes never mix.

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "velorand/workspace.h"

namespace sesam {

inline void journalCommun(const std::string& ligne) {
  namespace ws = velorand::workspace;
  ws::makeDirs(ws::logDir());
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char horodatage[32];
  std::strftime(horodatage, sizeof horodatage, "%Y-%m-%d %H:%M:%S ", &tm);
  const std::string texte = horodatage + ligne + "\n";
  const int fd = open((ws::logDir() + "/sesam-demo.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t ecrits = write(fd, texte.data(), texte.size());
  close(fd);
}

}  // namespace sesam
