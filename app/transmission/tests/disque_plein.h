#pragma once
// A small file system of its own (tmpfs) over a test folder, in a mount
// namespace private to the test process: the host never sees it and it goes
// with the process, killed or not. Filled to its last byte, every write there
// fails as on a full disk (ENOSPC); the filler removed, there is room again.
// Needs root (CAP_SYS_ADMIN), as the test mail servers do.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velorand::transmission::test {

class DisquePlein {
 public:
  explicit DisquePlein(const std::string& dossier, std::size_t taille = 256 * 1024) : dossier_(dossier) {
    std::error_code ec;
    std::filesystem::create_directories(dossier_, ec);
    static bool prive = false;
    if (!prive) {
      if (::unshare(CLONE_NEWNS) != 0) {
        erreur_ = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        return;
      }
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        erreur_ = std::string("mount --make-rprivate /: ") + std::strerror(errno);
        return;
      }
      prive = true;
    }
    const std::string options = "size=" + std::to_string(taille) + ",mode=0700";
    if (::mount("velorand-test", dossier_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      erreur_ = "mount tmpfs " + dossier_ + ": " + std::strerror(errno);
      return;
    }
    monte_ = true;
  }
  ~DisquePlein() {
    if (monte_) ::umount2(dossier_.c_str(), MNT_DETACH);
  }
  DisquePlein(const DisquePlein&) = delete;
  DisquePlein& operator=(const DisquePlein&) = delete;

  bool monte() const { return monte_; }
  const std::string& erreur() const { return erreur_; }

  // A filler file takes every free byte. True once the disk is full.
  bool Remplir() {
    const std::string chemin = dossier_ + "/.remplissage";
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> bloc(512, '\0');
    bool plein = false;
    for (int i = 0; i < 1000000 && !plein; ++i) {
      const ssize_t n = ::write(fd, bloc.data(), bloc.size());
      plein = n < 0 && errno == ENOSPC;
      if (n < 0 && !plein) break;
    }
    ::close(fd);
    return plein;
  }
  void Liberer() { ::unlink((dossier_ + "/.remplissage").c_str()); }

 private:
  std::string dossier_, erreur_;
  bool monte_ = false;
};

}  // namespace velorand::transmission::test
