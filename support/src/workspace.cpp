/*
 * Chooses the workspace folder from the environment, maps Windows-style paths into it and creates
 * it with owner-only rights. The root is worked out again at each call, so a changed variable
 * moves the folders derived from it at once. An empty variable counts as unset.
 */
#include "velorand/workspace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velorand::workspace {

std::string root() {
  if (const char* w = std::getenv("VELORAND_WORKSPACE"); w && *w) return w;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/velorand";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/velorand";
}

std::string windowsDir() { return root() + "/etc"; }
std::string logDir() { return root() + "/log"; }
std::string windowsFile(const std::string& name) { return windowsDir() + "/" + name; }

std::string localPath(const std::string& path) { return localPath(root(), path); }

std::string localPath(const std::string& racine, const std::string& path) {
  if (path.empty()) return path;
  const std::string windowsDir = racine + "/etc";
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    p = p.substr(2);
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    std::string lower;
    for (char c : p) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "windows") return windowsDir;
    // The prefix is matched without case but the rest keeps its spelling: "C:\Windows\Foo.ini"
    // gives racine + "/etc/Foo.ini".
    if (lower.rfind("windows/", 0) == 0) return windowsDir + "/" + p.substr(8);
    return p.empty() ? racine : racine + "/" + p;
  }
  if (p.front() == '/') return p;
  return racine + "/" + p;
}

bool makeDirs(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  const std::filesystem::path p(dir);
  // Parents come first; the recursion ends at an existing folder, at "/" (its own parent) or at a
  // relative path's first part.
  if (p.has_parent_path() && p.parent_path() != p && !makeDirs(p.parent_path().string())) return false;
  // EEXIST may mean another process just made it; the last check still refuses a plain file.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return std::filesystem::is_directory(dir, ec);
}

// The umask stays set for the whole process, even when nothing is created.
bool makePrivate(bool create) {
  ::umask(077);
  const std::string r = root();
  std::error_code ec;
  if (!create && !std::filesystem::exists(r, ec)) return true;
  if (!makeDirs(r)) return false;
  struct stat st {};
  if (::stat(r.c_str(), &st) != 0) return false;
  if ((st.st_mode & 077) == 0) return true;
  // Drops group and other rights: 0755 becomes 0700.
  return st.st_uid == ::getuid() && ::chmod(r.c_str(), (st.st_mode & 07700) | 0700) == 0;
}

}  // namespace velorand::workspace
