#include "velorand/ini.h"

#include "velorand/file_stat.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <ctime>
#include <fstream>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace velorand::ini {
namespace {

// A profile file as its lines, each kept as it stands so that a write changes
// only the line it is about. As the Windows profile functions do, a line is a
// section header only when it has its closing bracket; any other line that is
// not "key=value" (a comment, a broken header, a stray word) belongs to no key
// and is written back unchanged.
struct Line {
  enum Kind { Other, Section, Key } kind = Other;
  std::string text;   // without its line end
  std::string end;    // the bytes that ended it ("\r\n", "\n"; "" or "\r" for a last line without LF)
  std::string name;   // section or key name, trimmed
  std::size_t valueAt = 0;  // Key: where the value starts in text
};

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trimBlanks(const std::string& v) {
  std::size_t b = 0, e = v.size();
  while (b < e && (blank(v[b]) || v[b] == '\r')) ++b;
  while (e > b && (blank(v[e - 1]) || v[e - 1] == '\r')) --e;
  return v.substr(b, e - b);
}

// Names compare without case and without surrounding blanks, the file's as
// the caller's: " Options " finds [Options], and a write with it does not add
// a section or key of its own at every call.
std::string_view trimmedView(const std::string& v) {
  std::size_t b = 0, e = v.size();
  while (b < e && (blank(v[b]) || v[b] == '\r')) ++b;
  while (e > b && (blank(v[e - 1]) || v[e - 1] == '\r')) --e;
  return std::string_view(v).substr(b, e - b);
}

// As C strings: a NUL byte ends the name.
bool same(const std::string& a, const std::string& b) {
  std::string_view x = trimmedView(a), y = trimmedView(b);
  x = x.substr(0, x.find('\0'));
  y = y.substr(0, y.find('\0'));
  return x.size() == y.size() && strncasecmp(x.data(), y.data(), x.size()) == 0;
}

Line classify(std::string text, bool first) {
  Line l;
  l.text = std::move(text);
  std::size_t i = 0;
  if (first && l.text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // a byte order mark
  while (i < l.text.size() && blank(l.text[i])) ++i;
  if (i == l.text.size() || l.text[i] == ';' || l.text[i] == '#') return l;
  if (l.text[i] == '[') {
    const auto close = l.text.rfind(']');
    if (close != std::string::npos && close > i) {
      l.kind = Line::Section;
      l.name = trimBlanks(l.text.substr(i + 1, close - i - 1));
    }
    return l;
  }
  const auto eq = l.text.find('=', i);
  if (eq == std::string::npos) return l;
  l.name = trimBlanks(l.text.substr(i, eq - i));
  if (l.name.empty()) return l;
  l.kind = Line::Key;
  l.valueAt = eq + 1;
  return l;
}

// A name's bucket in a reading's index: its length, trimmed and cut at a
// NUL byte as same() compares it, and three of its bytes folded. Bytes a
// locale's case folding might move (high bytes, and 'i' and 'I', which some
// locales fold out of ASCII) share one class, so that names same() finds
// equal always share a bucket; the candidates are then checked with same().
void hacher(std::uint64_t& h, const std::string& nom) {
  // As trimmedView, inline: this runs twice at every read.
  const char* d = nom.data();
  std::size_t b = 0, e = nom.size();
  while (b < e && (blank(d[b]) || d[b] == '\r')) ++b;
  while (e > b && (blank(d[e - 1]) || d[e - 1] == '\r')) --e;
  std::string_view v(d + b, e - b);
  if (const void* nul = std::memchr(v.data(), 0, v.size()))
    v = v.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - v.data()));
  auto plier = [](char c) -> std::uint64_t {
    const auto o = static_cast<unsigned char>(c);
    if (o >= 0x80 || o == 'i' || o == 'I') return 0x80;
    return o >= 'A' && o <= 'Z' ? o - 'A' + 'a' : o;
  };
  std::uint64_t x = v.size();
  if (!v.empty()) x = (x << 24) ^ (plier(v.front()) << 16) ^ (plier(v[v.size() / 2]) << 8) ^ plier(v.back());
  h = (h ^ x) * 0x100000001B3ull;
}

std::uint64_t cleHachee(const std::string& section, const std::string& key) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  hacher(h, section);
  hacher(h, key);
  return h;
}

// The key lines of a reading by section and name, so that a read does not
// walk the file. Each candidate list is in file order.
struct Index {
  struct Candidat {
    std::uint32_t ligne;   // the key line
    std::uint32_t entete;  // the header of the section it is in
  };
  std::unordered_map<std::uint64_t, std::vector<Candidat>> cles;
};

struct Profile {
  std::vector<Line> lines;
  std::string eol = "\n";
  std::string original;
  bool loaded = false;

  // A copy is made to be changed: it gets no index.
  Profile(const Profile& o) : lines(o.lines), eol(o.eol), original(o.original), loaded(o.loaded) {}
  Profile& operator=(const Profile&) = delete;
  ~Profile() { delete index_.load(std::memory_order_relaxed); }

  explicit Profile(const std::string& file) {
    // A folder opens as a stream that reads nothing: it is not a file that can be read.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return;
    loaded = true;
    original = all.str();
    const auto firstEnd = original.find('\n');
    if (firstEnd != std::string::npos && firstEnd > 0 && original[firstEnd - 1] == '\r') eol = "\r\n";
    std::size_t at = 0;
    while (at < original.size()) {
      auto end = original.find('\n', at);
      if (end == std::string::npos) end = original.size();
      std::size_t cut = end;
      if (cut > at && original[cut - 1] == '\r') --cut;
      lines.push_back(classify(original.substr(at, cut - at), lines.empty()));
      // Each line keeps its own end, so that a write changes no other line's bytes.
      lines.back().end = original.substr(cut, end < original.size() ? end + 1 - cut : end - cut);
      at = end + 1;
    }
  }

  // Visits the lines of every occurrence of [section], in file order.
  template <typename F>
  void inSection(const std::string& section, F&& f) const {
    bool in = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind == Line::Section) {
        in = same(lines[i].name, section);
        if (in && !f(i)) return;
        continue;
      }
      if (in && !f(i)) return;
    }
  }

  // Index of the first key line of [section] named `key`, or -1.
  long findKey(const std::string& section, const std::string& key) const {
    long found = -1;
    inSection(section, [&](std::size_t i) {
      if (lines[i].kind == Line::Key && same(lines[i].name, key)) {
        found = static_cast<long>(i);
        return false;
      }
      return true;
    });
    return found;
  }

  // As findKey, through the index made at the first call (a reading is
  // shared between threads: the first index stored is the one kept).
  long findKeyIndexed(const std::string& section, const std::string& key) const {
    const Index* index = index_.load(std::memory_order_acquire);
    if (!index) {
      auto fait = std::make_unique<Index>();
      std::uint32_t entete = 0;
      bool dansSection = false;  // keys before the first header are in none
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.kind == Line::Section) {
          entete = static_cast<std::uint32_t>(i);
          dansSection = true;
        } else if (l.kind == Line::Key && dansSection) {
          fait->cles[cleHachee(lines[entete].name, l.name)].push_back({static_cast<std::uint32_t>(i), entete});
        }
      }
      const Index* attendu = nullptr;
      if (index_.compare_exchange_strong(attendu, fait.get(), std::memory_order_acq_rel)) {
        index = fait.release();
      } else {
        index = attendu;
      }
    }
    const auto it = index->cles.find(cleHachee(section, key));
    if (it == index->cles.end()) return -1;
    for (const Index::Candidat& c : it->second)
      if (same(lines[c.entete].name, section) && same(lines[c.ligne].name, key)) return static_cast<long>(c.ligne);
    return -1;
  }

  std::string value(long i) const {
    const Line& l = lines[static_cast<std::size_t>(i)];
    return trimBlanks(l.text.substr(l.valueAt));
  }

  std::string text() const {
    std::string out;
    out.reserve(original.size() + 64);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      out += l.text + l.end;
      // A last line without its LF that gets lines after it.
      if (i + 1 < lines.size() && (l.end.empty() || l.end.back() != '\n')) out += eol;
    }
    return out;
  }

  mutable std::atomic<const Index*> index_{nullptr};

  // Writes the file back unless nothing changed.
  bool save(const std::string& file) const {
    const std::string out = text();
    if (loaded && out == original) return true;
    return writeFileAtomically(file, out);
  }
};

// A name or value that would make or break a line cannot be written.
bool writable(const std::string& section, const std::string& key, const std::string& value) {
  auto hasEnd = [](const std::string& t) { return t.find_first_of("\r\n") != std::string::npos; };
  const std::string k = trimBlanks(key);
  return !hasEnd(section) && section.find(']') == std::string::npos && !hasEnd(key) && !k.empty() &&
         k.find('=') == std::string::npos && k[0] != '[' && k[0] != ';' && k[0] != '#' && !hasEnd(value);
}

std::string trim(std::string v) {
  v = trimBlanks(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

namespace {

// changeCount(): moved by the folders' watching thread and by this program's
// writes. Never 0, the value a follower keeps for "not watched".
std::atomic<uint64_t> mouvements{1};

}  // namespace

// Files read again and again (the settings read at every call) are parsed
// once while they stay the same.
//
// Where the kernel can tell (inotify), the folder of each file kept is
// watched and the watch's queue is drained at every read: one read() that
// finds nothing when nothing changed. The kernel queues the event before the
// write, rename or unlink returns, so a change completed before a read is seen
// by that read, whatever its size or time stamp. A file is kept so only when
// its folder's events tell all its changes: a regular file with one link (or
// an absent one, seen again when it is made), not a symbolic link, on a local
// file system (a network one does not report other machines' changes).
//
// Otherwise the file's stat is compared at every read; a file changed less
// than two seconds before it was read is then read again at every call: a
// change made within the same tick of the file-system clock, with the same
// size, would not show in its times.
class CacheLectures {
 public:
  CacheLectures() { ::pthread_atfork(nullptr, nullptr, &CacheLectures::apresFourche); }
  ~CacheLectures() {
    if (fd_ >= 0) ::close(fd_);
  }

  std::shared_ptr<const Profile> profil(const std::string& file) {
    std::unique_lock<std::mutex> verrou(mutex_);
    preparer();
    vider();
    auto it = entrees_.find(file);
    if (it != entrees_.end() && it->second.surveille) return it->second.profil;

    const int wd = surveiller(file);
    if (wd >= 0) {
      struct stat st {};
      const bool present = ::lstat(file.c_str(), &st) == 0;
      if (!present || (S_ISREG(st.st_mode) && st.st_nlink == 1)) {
        const uint64_t avant = evenements_;
        verrou.unlock();
        auto profil = std::make_shared<const Profile>(file);
        verrou.lock();
        vider();
        // Kept when no event came while it was read, and the file was what
        // lstat saw (present and read, or absent and not read).
        if (evenements_ == avant && profil->loaded == present) {
          garder(file, {st, profil, wd, true});
        }
        return profil;
      }
    }
    verrou.unlock();
    return profilParStat(file);
  }

  // The file's entry goes: its next read takes it from the disk.
  void oublier(const std::string& file) {
    std::lock_guard<std::mutex> verrou(mutex_);
    if (entrees_.erase(file) > 0) ++generation_;
  }

  // True while the mark a caller took with profilMarque stands: no entry
  // was kept or forgotten since, so the one it was taken for holds the same
  // reading. One read of the watch queue.
  bool marqueValide(uint64_t marque) {
    std::lock_guard<std::mutex> verrou(mutex_);
    preparer();
    vider();
    return marque != 0 && marque == generation_;
  }

  // The file's reading, as profil gives it, and in `marque` the mark that
  // stands while it holds (0 when it is not kept by a watch).
  std::shared_ptr<const Profile> profilMarque(const std::string& file, uint64_t& marque) {
    auto lecture = profil(file);
    std::lock_guard<std::mutex> verrou(mutex_);
    auto it = entrees_.find(file);
    const bool garde = it != entrees_.end() && it->second.surveille && it->second.profil == lecture;
    marque = garde ? generation_ : 0;
    return lecture;
  }

 private:
  struct Entree {
    struct stat st;
    std::shared_ptr<const Profile> profil;
    int wd;          // the folder's watch, when kept by it
    bool surveille;  // kept by the watch, no stat at each read
  };

  std::shared_ptr<const Profile> profilParStat(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::make_shared<const Profile>(file);
    {
      std::lock_guard<std::mutex> verrou(mutex_);
      auto it = entrees_.find(file);
      if (it != entrees_.end() && !it->second.surveille && file_stat::same(it->second.st, st)) return it->second.profil;
    }
    timespec maintenant {};
    ::clock_gettime(CLOCK_REALTIME, &maintenant);
    auto profil = std::make_shared<const Profile>(file);
    struct stat apres {};
    // Kept only when the file did not change while it was read and is settled.
    if (profil->loaded && ::stat(file.c_str(), &apres) == 0 && file_stat::same(st, apres) &&
        file_stat::settled(st, maintenant)) {
      std::lock_guard<std::mutex> verrou(mutex_);
      garder(file, {st, profil, -1, false});
    }
    return profil;
  }

  void garder(const std::string& file, Entree e) {
    if (entrees_.size() >= 32 && entrees_.find(file) == entrees_.end()) oublierTout();
    entrees_[file] = std::move(e);
    ++generation_;
  }

  // The watch queue, made at the first read (and again in a child process:
  // a queue shared with the parent would lose events to it).
  void preparer() {
    if (fourche_) {
      fourche_ = false;
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      essaye_ = false;
      dossiers_.clear();
      oublierTout();
    }
    if (essaye_) return;
    essaye_ = true;
    if (const char* e = std::getenv("VELORAND_INI_SANS_SURVEILLANCE"); e && *e == '1') return;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }

  // The watch of the file's folder, added when missing; -1 when none can be.
  int surveiller(const std::string& file) {
    // A relative path's folder changes with the current folder.
    if (fd_ < 0 || file.empty() || file[0] != '/') return -1;
    const auto slash = file.find_last_of('/');
    const std::string dossier = slash == 0 ? "/" : file.substr(0, slash);
    if (auto it = dossiers_.find(dossier); it != dossiers_.end()) return it->second;
    struct statfs fs {};
    if (::statfs(dossier.c_str(), &fs) != 0 || !systemeLocal(fs.f_type)) return -1;
    const int wd = ::inotify_add_watch(fd_, dossier.c_str(),
                                       IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                           IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                           IN_ONLYDIR);
    if (wd < 0) return -1;
    if (dossiers_.size() >= 32) dossiers_.clear();  // the watches stay; a path is looked up again
    dossiers_[dossier] = wd;
    return wd;
  }

  static bool systemeLocal(decltype(statfs::f_type) type) {
    switch (static_cast<unsigned long>(type)) {
      case 0xEF53:      // ext2, ext3, ext4
      case 0x58465342:  // xfs
      case 0x9123683E:  // btrfs
      case 0x01021994:  // tmpfs
      case 0x794C7630:  // overlayfs
      case 0xF2F52010:  // f2fs
      case 0x2FC12FC1:  // zfs
        return true;
      default:
        return false;
    }
  }

  // Drains the watch queue; every file named by an event is forgotten.
  void vider() {
    if (fd_ < 0) return;
    alignas(inotify_event) char tampon[4096];
    for (int tours = 0; tours < 1024; ++tours) {
      const ssize_t n = ::read(fd_, tampon, sizeof tampon);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) oublierTout();  // the queue cannot be read
        return;
      }
      ++evenements_;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(tampon + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if (e->mask & IN_Q_OVERFLOW) {
          oublierTout();
        } else if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
          // The folder is gone or elsewhere: its path may name another one now.
          oublierDossier(e->wd);
        } else if (e->len > 0) {
          oublierFichier(e->wd, e->name);
        }
      }
    }
    oublierTout();  // a queue that never empties
  }

  void oublierFichier(int wd, const char* nom) {
    const std::size_t l = std::strlen(nom);
    for (auto it = entrees_.begin(); it != entrees_.end();) {
      const std::string& f = it->first;
      const bool meme = it->second.wd == wd && f.size() > l && f[f.size() - l - 1] == '/' &&
                        f.compare(f.size() - l, l, nom) == 0;
      if (meme) ++generation_;
      it = meme ? entrees_.erase(it) : std::next(it);
    }
  }

  void oublierDossier(int wd) {
    ++generation_;
    for (auto it = entrees_.begin(); it != entrees_.end();) it = it->second.wd == wd ? entrees_.erase(it) : std::next(it);
    for (auto it = dossiers_.begin(); it != dossiers_.end();) it = it->second == wd ? dossiers_.erase(it) : std::next(it);
    ::inotify_rm_watch(fd_, wd);  // a moved folder's watch would go on reporting it
  }

  // Events were lost: no entry is trusted.
  void oublierTout() {
    entrees_.clear();
    ++generation_;
  }

  static void apresFourche() { fourche_ = true; }

  std::mutex mutex_;
  std::map<std::string, Entree> entrees_;
  std::map<std::string, int> dossiers_;  // folder path -> its watch
  int fd_ = -1;
  bool essaye_ = false;
  uint64_t evenements_ = 0;  // reads of the queue that brought events
  uint64_t generation_ = 1;  // moved on whenever an entry is kept or forgotten; never 0
  static inline bool fourche_ = false;
};

CacheLectures& cache() {
  static CacheLectures c;
  return c;
}

std::shared_ptr<const Profile> lire(const std::string& file) { return cache().profil(file); }

namespace {

// The thread behind WatchedFollower: it waits on a watch queue of its own
// over the folders followed and moves `mouvements` after each batch of
// events it read. Made at the first follow; stopped when the program (or the
// library holding it) ends.
class Veilleur {
 public:
  Veilleur() {
    instance_ = this;
    ::pthread_atfork(&Veilleur::avantFourche, &Veilleur::apresFourchePere, &Veilleur::apresFourcheFils);
  }
  ~Veilleur() {
    // Not under the lock: the thread takes it while it reads its events.
    bool joindre = false;
    {
      std::lock_guard<std::mutex> verrou(mutex_);
      joindre = cree_ && !fourche_;
    }
    const uint64_t un = 1;
    if (joindre && ::write(reveil_, &un, sizeof un) == sizeof un) ::pthread_join(fil_, nullptr);
    std::lock_guard<std::mutex> verrou(mutex_);
    fermer();
    instance_ = nullptr;
  }

  // Watches the folder of `file` (an absolute path) and gives the count a
  // later change moves away from; 0 when the folder cannot be watched.
  uint64_t suivre(const std::string& file) {
    std::lock_guard<std::mutex> verrou(mutex_);
    if (fourche_) {
      // A child process: the thread stayed in the parent.
      fourche_ = false;
      fermer();
    }
    if (file.empty() || file[0] != '/' || !demarrer()) return 0;
    const auto slash = file.find_last_of('/');
    const std::string dossier = slash == 0 ? "/" : file.substr(0, slash);
    if (dossiers_.find(dossier) == dossiers_.end()) {
      const int wd = ::inotify_add_watch(fd_, dossier.c_str(),
                                         IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                             IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                             IN_ONLYDIR);
      if (wd < 0) return 0;
      if (dossiers_.size() >= 32) dossiers_.clear();  // the watches stay; a path is looked up again
      dossiers_[dossier] = wd;
    }
    // Read once the watch stands: a change after it moves the count.
    return mouvements.load(std::memory_order_acquire);
  }

 private:
  bool demarrer() {
    if (cree_ || echec_) return cree_ && !echec_;
    echec_ = true;
    if (const char* e = std::getenv("VELORAND_INI_SANS_SURVEILLANCE"); e && *e == '1') return false;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    reveil_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd_ < 0 || reveil_ < 0) {
      fermer();
      echec_ = true;
      return false;
    }
    // The program's signals go to its other threads.
    sigset_t tous, avant;
    ::sigfillset(&tous);
    ::pthread_sigmask(SIG_SETMASK, &tous, &avant);
    const int r = ::pthread_create(&fil_, nullptr, &Veilleur::lancer, this);
    ::pthread_sigmask(SIG_SETMASK, &avant, nullptr);
    if (r != 0) {
      fermer();
      echec_ = true;
      return false;
    }
    cree_ = true;
    echec_ = false;
    return true;
  }

  static void* lancer(void* v) {
    static_cast<Veilleur*>(v)->boucle();
    return nullptr;
  }

  void boucle() {
    alignas(inotify_event) char tampon[4096];
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {reveil_, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (p[1].revents != 0) return;
      bool lu = false;
      for (int tours = 0; tours < 1024; ++tours) {
        const ssize_t n = ::read(fd_, tampon, sizeof tampon);
        if (n <= 0) {
          if (n < 0 && errno == EINTR) continue;
          break;
        }
        lu = true;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(tampon + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          // The folder is gone or elsewhere: its path is watched again at the next follow.
          if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) oublierDossier(e->wd);
        }
      }
      if (lu) mouvements.fetch_add(1, std::memory_order_release);
      if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    }
    // The queue cannot be waited on: from now on every follower checks its file at each call.
    std::lock_guard<std::mutex> verrou(mutex_);
    echec_ = true;
    mouvements.fetch_add(1, std::memory_order_release);
  }

  void oublierDossier(int wd) {
    std::lock_guard<std::mutex> verrou(mutex_);
    for (auto it = dossiers_.begin(); it != dossiers_.end();) it = it->second == wd ? dossiers_.erase(it) : std::next(it);
    ::inotify_rm_watch(fd_, wd);
  }

  void fermer() {
    if (fd_ >= 0) ::close(fd_);
    if (reveil_ >= 0) ::close(reveil_);
    fd_ = reveil_ = -1;
    cree_ = false;
    echec_ = false;
    dossiers_.clear();
  }

  // No thread holds the lock across a fork: the child's copy is free.
  static void avantFourche() {
    if (instance_) instance_->mutex_.lock();
  }
  static void apresFourchePere() {
    if (instance_) instance_->mutex_.unlock();
  }
  static void apresFourcheFils() {
    if (!instance_) return;
    instance_->fourche_ = true;
    instance_->mutex_.unlock();
    mouvements.fetch_add(1, std::memory_order_release);
  }

  std::mutex mutex_;
  std::map<std::string, int> dossiers_;  // folder path -> its watch
  int fd_ = -1;
  int reveil_ = -1;  // an eventfd that ends the thread
  pthread_t fil_ {};
  bool cree_ = false;   // the thread was made (joined at the end)
  bool echec_ = false;  // no watch: not to be tried again, or the thread gave up
  bool fourche_ = false;
  static inline Veilleur* instance_ = nullptr;
};

Veilleur& veilleur() {
  static Veilleur v;
  return v;
}

}  // namespace

std::uint64_t changeCount() { return mouvements.load(std::memory_order_acquire); }

bool WatchedFollower::changed(const std::string& file) {
  if (seen_ != 0 && mouvements.load(std::memory_order_acquire) == seen_ && file == file_) return false;
  const bool bouge = seen_ != 0 && file == file_;
  file_ = file;
  seen_ = 0;
  const uint64_t vu = veilleur().suivre(file);
  // The count moved: the reader's own queue may not hold that event yet.
  if (bouge) cache().oublier(file);
  const bool autre = follower_.changed(file);
  if (vu != 0 && follower_.watched()) seen_ = vu;
  return autre;
}

std::shared_ptr<const void> reading(const std::string& file) { return lire(file); }

bool Follower::changed(const std::string& file) {
  if (file != file_) {
    // Another file: nothing drawn from the last one holds.
    *this = Follower();
    file_ = file;
  }
  if (cache().marqueValide(mark_)) return false;
  std::shared_ptr<const void> lecture = cache().profilMarque(file, mark_);
  const bool autre = lecture != reading_;
  reading_ = std::move(lecture);
  return autre;
}

std::optional<std::string> contents(const std::string& file) {
  const auto lu = lire(file);
  if (!lu->loaded) return std::nullopt;
  return lu->original;
}

namespace {

std::optional<std::string> findIn(const Profile& p, const std::string& section, const std::string& key) {
  if (!p.loaded) return std::nullopt;
  const long i = p.findKeyIndexed(section, key);
  if (i < 0) return std::nullopt;
  return p.value(i);
}

long intOf(const std::optional<std::string>& v, long def) {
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

}  // namespace

std::optional<std::string> find(const std::string& file, const std::string& section, const std::string& key) {
  return findIn(*lire(file), section, key);
}

std::string readString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& def, std::size_t maxLen) {
  auto v = find(file, section, key);
  std::string r = v ? trim(*v) : def;
  if (maxLen > 0 && r.size() > maxLen) r.resize(maxLen);
  return r;
}

long readInt(const std::string& file, const std::string& section, const std::string& key, long def) {
  return intOf(find(file, section, key), def);
}

long Follower::readInt(const std::string& section, const std::string& key, long def) const {
  if (!reading_) return def;
  return intOf(findIn(*static_cast<const Profile*>(reading_.get()), section, key), def);
}

std::string Follower::readString(const std::string& section, const std::string& key, const std::string& def) const {
  if (!reading_) return def;
  const auto v = findIn(*static_cast<const Profile*>(reading_.get()), section, key);
  return v ? trim(*v) : def;
}

std::vector<std::string> sections(const std::string& file) {
  const auto lu = lire(file);
  const Profile& p = *lu;
  std::vector<std::string> r;
  for (const auto& l : p.lines) {
    if (l.kind != Line::Section || l.name.empty()) continue;
    bool seen = false;
    for (const auto& e : r) seen = seen || same(e, l.name);
    if (!seen) r.push_back(l.name);
  }
  return r;
}

std::vector<std::string> keys(const std::string& file, const std::string& section) {
  const auto lu = lire(file);
  const Profile& p = *lu;
  std::vector<std::string> r;
  p.inSection(section, [&](std::size_t i) {
    const Line& l = p.lines[i];
    if (l.kind != Line::Key) return true;
    bool seen = false;
    for (const auto& e : r) seen = seen || same(e, l.name);
    if (!seen) r.push_back(l.name);
    return true;
  });
  return r;
}

bool writeString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
  if (!writable(section, key, value)) return false;
  Profile p(*lire(file));  // the kept copy while the file stays the same
  const long i = p.findKey(section, key);
  if (i >= 0) {
    // The key keeps its spelling and its place; a duplicate's first value is replaced.
    Line& l = p.lines[static_cast<std::size_t>(i)];
    l.text = l.name + "=" + value;
    l.valueAt = l.name.size() + 1;
    return p.save(file);
  }
  Line added = classify(trimBlanks(key) + "=" + value, false);
  added.end = p.eol;
  // After the last key of the section's first occurrence, or its header.
  long header = -1, after = -1;
  for (std::size_t j = 0; j < p.lines.size(); ++j) {
    const Line& l = p.lines[j];
    if (l.kind == Line::Section) {
      if (header >= 0) break;
      if (same(l.name, section)) header = after = static_cast<long>(j);
    } else if (header >= 0 && l.kind == Line::Key) {
      after = static_cast<long>(j);
    }
  }
  if (header >= 0) {
    p.lines.insert(p.lines.begin() + after + 1, std::move(added));
  } else {
    if (!p.lines.empty() && !trimBlanks(p.lines.back().text).empty()) {
      Line vide;
      vide.end = p.eol;
      p.lines.push_back(std::move(vide));
    }
    p.lines.push_back(classify("[" + trimBlanks(section) + "]", false));
    p.lines.back().end = p.eol;
    p.lines.push_back(std::move(added));
  }
  return p.save(file);
}

bool writeInt(const std::string& file, const std::string& section, const std::string& key, long value) {
  return writeString(file, section, key, std::to_string(value));
}

bool removeKey(const std::string& file, const std::string& section, const std::string& key) {
  Profile p(*lire(file));  // the kept copy while the file stays the same
  if (!p.loaded) return true;
  std::vector<std::size_t> gone;
  p.inSection(section, [&](std::size_t i) {
    if (p.lines[i].kind == Line::Key && same(p.lines[i].name, key)) gone.push_back(i);
    return true;
  });
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) p.lines.erase(p.lines.begin() + static_cast<long>(*it));
  return p.save(file);
}

bool removeSection(const std::string& file, const std::string& section) {
  Profile p(*lire(file));  // the kept copy while the file stays the same
  if (!p.loaded) return true;
  std::vector<Line> kept;
  bool in = false;
  for (auto& l : p.lines) {
    if (l.kind == Line::Section) in = same(l.name, section);
    if (!in) kept.push_back(std::move(l));
  }
  p.lines = std::move(kept);
  return p.save(file);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string tmpl = dir + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  // The first failure's errno is what the caller is told.
  int erreur = 0;
  auto echec = [&erreur] {
    if (erreur == 0) erreur = errno != 0 ? errno : EIO;
    return false;
  };
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    ok = n > 0 || echec();
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Keep the mode of the file replaced; a new file stays its user's (mkstemp's
  // 0600, whatever the umask): these files hold patients' and practitioners' data.
  struct stat st {};
  if (ok && ::stat(path.c_str(), &st) == 0) ok = ::fchmod(fd, st.st_mode & 07777) == 0 || echec();
  ok = ok && (::fsync(fd) == 0 || echec());
  ok = (::close(fd) == 0 || echec()) && ok;
  ok = ok && (::rename(tmpl.c_str(), path.c_str()) == 0 || echec());
  if (ok) {
    mouvements.fetch_add(1, std::memory_order_release);
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    errno = erreur;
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
