#include "velorand/ini.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand::ini {
namespace {

// Windows profile files: 8-bit bytes, duplicate keys allowed (the first one
// wins on read), no multi-line values.
struct Profile {
  CSimpleIniA ini{false, true, false};
  bool loaded = false;

  explicit Profile(const std::string& file) {
    ini.SetSpaces(false);
    loaded = ini.LoadFile(file.c_str()) >= 0;
  }
};

std::string trim(std::string v) {
  const char* blanks = " \t\r\n";
  const auto b = v.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  v = v.substr(b, v.find_last_not_of(blanks) - b + 1);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

bool save(Profile& p, const std::string& file) {
  std::string out;
  if (p.ini.Save(out) < 0) return false;
  return writeFileAtomically(file, out);
}

}  // namespace

std::optional<std::string> find(const std::string& file, const std::string& section, const std::string& key) {
  Profile p(file);
  if (!p.loaded) return std::nullopt;
  const char* v = p.ini.GetValue(section.c_str(), key.c_str(), nullptr);
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string readString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& def, std::size_t maxLen) {
  auto v = find(file, section, key);
  std::string r = v ? trim(*v) : def;
  if (maxLen > 0 && r.size() > maxLen) r.resize(maxLen);
  return r;
}

long readInt(const std::string& file, const std::string& section, const std::string& key, long def) {
  auto v = find(file, section, key);
  if (!v) return def;
  const std::string t = trim(*v);
  if (t.empty()) return def;
  std::size_t i = 0;
  bool negative = false;
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  long n = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    if (n > (__LONG_MAX__ - 9) / 10) break;  // stop before overflow
    n = n * 10 + (t[i] - '0');
  }
  return negative ? -n : n;
}

std::vector<std::string> sections(const std::string& file) {
  Profile p(file);
  CSimpleIniA::TNamesDepend names;
  p.ini.GetAllSections(names);
  names.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> r;
  for (const auto& n : names)
    if (n.pItem && *n.pItem) r.emplace_back(n.pItem);
  return r;
}

std::vector<std::string> keys(const std::string& file, const std::string& section) {
  Profile p(file);
  CSimpleIniA::TNamesDepend names;
  p.ini.GetAllKeys(section.c_str(), names);
  names.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> r;
  for (const auto& n : names) {
    std::string k = n.pItem;
    bool seen = false;
    for (const auto& e : r) seen = seen || strcasecmp(e.c_str(), k.c_str()) == 0;
    if (!seen) r.push_back(std::move(k));
  }
  return r;
}

bool writeString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
  Profile p(file);
  // An existing key keeps its spelling and its place; a duplicate's first value is replaced.
  std::string name = key;
  CSimpleIniA::TNamesDepend names;
  p.ini.GetAllKeys(section.c_str(), names);
  for (const auto& n : names)
    if (strcasecmp(n.pItem, key.c_str()) == 0) name = n.pItem;
  p.ini.SetMultiKey(false);
  if (p.ini.SetValue(section.c_str(), name.c_str(), value.c_str()) < 0) return false;
  return save(p, file);
}

bool writeInt(const std::string& file, const std::string& section, const std::string& key, long value) {
  return writeString(file, section, key, std::to_string(value));
}

bool removeKey(const std::string& file, const std::string& section, const std::string& key) {
  Profile p(file);
  if (!p.loaded) return true;
  if (!p.ini.Delete(section.c_str(), key.c_str(), true)) return true;
  return save(p, file);
}

bool removeSection(const std::string& file, const std::string& section) {
  Profile p(file);
  if (!p.loaded) return true;
  if (!p.ini.Delete(section.c_str(), nullptr, true)) return true;
  return save(p, file);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string tmpl = dir + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Keep the mode of the file replaced; a new file gets the usual 0666 less umask.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    ok = ok && ::fchmod(fd, st.st_mode & 07777) == 0;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ok && ::fchmod(fd, 0666 & ~mask) == 0;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmpl.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace velorand::ini
