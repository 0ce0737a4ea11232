#pragma once
// INI profile files with the semantics of the Windows profile functions:
// sections and keys compared without case, the caller's default for an absent
// key, values trimmed, the file read again at every call and replaced
// atomically on every write. A file read again and again is parsed once while
// it stays the same: its folder is watched for changes (inotify), or, where no
// watch can be made or VELORAND_INI_SANS_SURVEILLANCE=1, its stat compared at
// every call. Values are the file's own bytes (Windows-1252);
// convert them with text1252.h where they meet text of the program.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velorand::ini {

// The value of [section] key, or `def` when the file, the section or the key
// is missing. A present but empty key reads as empty. Surrounding blanks and
// one pair of matching surrounding quotes are removed. With maxLen > 0 the
// value is cut to its first maxLen bytes.
std::string readString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& def = {}, std::size_t maxLen = 0);

// The leading decimal number of the value (an optional sign, then digits; no
// digit gives 0); `def` when the key is missing or empty.
long readInt(const std::string& file, const std::string& section, const std::string& key, long def);

// The raw value, or nothing when the key is missing.
std::optional<std::string> find(const std::string& file, const std::string& section, const std::string& key);

// The reading of the file this call is given: the same object as the call
// before while the file stayed as it was, another once it may have changed
// (or at every call where the file is not kept). A caller may keep what it
// drew from a reading, holding the reading, while this gives it again.
std::shared_ptr<const void> reading(const std::string& file);

// For a caller that reads one file at every call and keeps what it drew
// from it: tells whether the file may have changed since the last call, as
// reading() would by giving another reading. Where the file is kept by its
// folder's watch and nothing changed, that costs one read of the watch queue.
// Not shared between threads without a lock.
class Follower {
 public:
  // True at the first call, at a call for another file than the last one,
  // and whenever the file may have changed since the last call.
  bool changed(const std::string& file);
  // As ini::readInt and ini::readString, from the reading the last call of changed() took.
  long readInt(const std::string& section, const std::string& key, long def) const;
  std::string readString(const std::string& section, const std::string& key, const std::string& def = {}) const;
  // True while the reading the last call took is kept by its folder's watch.
  bool watched() const { return mark_ != 0; }

 private:
  std::string file_;
  std::shared_ptr<const void> reading_;
  std::uint64_t mark_ = 0;
};

// A Follower for a setting asked at every call of a hot path (the block
// trace's): while the file is kept by its folder's watch, a call that finds
// nothing changed costs one memory load. A thread of its own waits on the
// folder's events and moves changeCount(); this program's writes move it at
// once. A change made by another program shows from the first call after
// that thread read its event; where no watch can be made, every call checks
// the file as Follower does.
class WatchedFollower {
 public:
  bool changed(const std::string& file);
  long readInt(const std::string& section, const std::string& key, long def) const {
    return follower_.readInt(section, key, def);
  }

 private:
  Follower follower_;
  std::string file_;
  std::uint64_t seen_ = 0;  // changeCount() at the last check; 0: check through the follower
};

// Moves whenever a folder a WatchedFollower follows reports a change (as soon
// as its thread has read the event), and at each file this program writes.
std::uint64_t changeCount();

// The file's bytes as the reader has them, or nothing when it cannot be read.
std::optional<std::string> contents(const std::string& file);

// Sections of the file, and keys of one section, in file order.
std::vector<std::string> sections(const std::string& file);
std::vector<std::string> keys(const std::string& file, const std::string& section);

// Sets [section] key = value, creating the file and the section as needed.
// Every other line is kept as it stands: comments, other keys and sections,
// and lines that are neither (a header without its closing bracket is not a
// header, as for the Windows functions: the keys under it stay in the section
// before it). A write that changes nothing leaves the file untouched. Returns
// false when the file cannot be written, or when the section, the key or the
// value holds a line end (or the key is empty or would not read back as that
// key); the old file is then left as it was.
bool writeString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);
bool writeInt(const std::string& file, const std::string& section, const std::string& key, long value);

// Removes a key, or a whole section.
bool removeKey(const std::string& file, const std::string& section, const std::string& key);
bool removeSection(const std::string& file, const std::string& section);

// Writes `bytes` to `path` through a temporary file in the same folder,
// flushed to disk and renamed into place. Used for every file written for others.
// A replaced file keeps its mode; a new one is 0600. Every write, the sync,
// the close and the rename are checked: on false the file in place is
// untouched, no temporary file is left and errno tells the first failure.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace velorand::ini
