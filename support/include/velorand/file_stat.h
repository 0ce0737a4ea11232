#pragma once
// Whether a file read earlier may be taken as unchanged from its stat alone,
// for the caches that keep a file's reading (the INI files, the card files of
// the simulated reader).

#include <sys/stat.h>

#include <ctime>

namespace velorand::file_stat {

// The same file, unchanged: device, inode, size, modification and change
// times to the nanosecond.
inline bool same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Its times at least two seconds before `now` (taken before the read): a later
// change shows in its stat. A change made within the same tick of the
// file-system clock, with the same size, would not show in its times, so a
// fresher file is to be read again at every call.
inline bool settled(const struct stat& st, const timespec& now) {
  return st.st_mtim.tv_sec + 2 <= now.tv_sec && st.st_ctim.tv_sec + 2 <= now.tv_sec;
}

}  // namespace velorand::file_stat
