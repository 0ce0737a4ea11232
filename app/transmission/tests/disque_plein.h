#pragma once
// A small file system of its own (tmpfs) over a test folder, in a mount
// namespace private to the test process: the host never sees it and it goes
// with the process, killed or not. Filled to its last byte, every write there
// fails as on a full disk (ENOSPC); the filler removed, there is room again.
// Needs root (CAP_SYS_ADMIN), as the test mail servers do; where the system
// refuses it (no privilege, a chroot whose mounts are shared with the host),
// monte() is false and erreur() says why: the test skips saying it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velorand::transmission::test {

// Empty when the mount holding `dossier` is seen and shares nothing with
// another namespace, so a mount made under it stays in this process's
// namespace; else why not.
inline std::string MontageNonPartage(const std::string& dossier) {
  std::error_code ec;
  const std::string chemin = std::filesystem::canonical(dossier, ec).string();
  if (ec) return "chemin " + dossier + " : " + ec.message();
  std::ifstream f("/proc/self/mountinfo");
  std::string ligne, point, meilleur;
  bool partage = false;
  for (int n = 0; n < 100000 && std::getline(f, ligne); ++n) {
    std::istringstream champs(ligne);
    std::string id, parent, numeros, racine, options, champ;
    champs >> id >> parent >> numeros >> racine >> point >> options;
    const bool couvre = chemin == point || point == "/" ||
                        (chemin.compare(0, point.size(), point) == 0 && chemin[point.size()] == '/');
    if (!couvre || point.size() < meilleur.size()) continue;
    meilleur = point;
    partage = false;
    while (champs >> champ && champ != "-") partage = partage || champ.rfind("shared:", 0) == 0;
  }
  if (meilleur.empty()) return "aucun point de montage visible ne contient " + chemin + " (chroot)";
  if (partage) return "le montage " + meilleur + " est partagé avec l'hôte";
  return {};
}

class DisquePlein {
 public:
  explicit DisquePlein(const std::string& dossier, std::size_t taille = 256 * 1024) : dossier_(dossier) {
    std::error_code ec;
    std::filesystem::create_directories(dossier_, ec);
    static bool separe = false, prive = false;
    if (!separe) {
      if (::unshare(CLONE_NEWNS) != 0) {
        erreur_ = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        return;
      }
      separe = true;
      prive = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
      if (!prive) cause_ = std::string("mount --make-rprivate /: ") + std::strerror(errno);
    }
    // In a chroot "/" is no mount point and cannot be made private; the
    // mount holding the folder will do when nothing propagates from it.
    if (!prive) {
      const std::string refus = MontageNonPartage(dossier_);
      if (!refus.empty()) {
        erreur_ = cause_ + "; " + refus;
        return;
      }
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
  // Why no small disk could be made here (empty once mounted).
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
  static inline std::string cause_;
  bool monte_ = false;
};

}  // namespace velorand::transmission::test
