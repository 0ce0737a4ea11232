#include "frame/temporaire.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "velorand/workspace.h"

namespace orvosv {

std::string DossierTemporaire() {
  const std::string dossier = velorand::workspace::root() + "/tmp/orvosv32";
  if (!velorand::workspace::makeDirs(dossier)) return {};
  // Received mail and lot copies may carry health data: owner only.
  if (::chmod(dossier.c_str(), 0700) != 0) return {};
  return dossier + "/";
}

std::string FichierTemporaire(const std::string& prefixe) {
  const std::string dossier = DossierTemporaire();
  if (dossier.empty()) return {};
  std::string chemin = dossier + prefixe + "XXXXXX";
  const int fd = ::mkstemp(chemin.data());
  if (fd < 0) return {};
  ::close(fd);
  return chemin;
}

std::string EcrireFichierTemporaire(const std::string& prefixe, const std::string& octets) {
  const std::string chemin = FichierTemporaire(prefixe);
  if (chemin.empty()) return {};
  std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
  f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  f.close();
  if (f) return chemin;
  std::error_code ec;
  std::filesystem::remove(chemin, ec);
  return {};
}

bool Synchroniser(const std::string& chemin) {
  int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool PlacerFichier(const std::string& source, const std::string& cible) {
  namespace fs = std::filesystem;
  if (!Synchroniser(source)) return false;
  std::error_code ec;
  fs::rename(source, cible, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) return false;
  const fs::path c(cible);
  // Appended, not "." + name: GCC 12 at -O3 takes the latter for an overlapping copy (-Wrestrict).
  const std::string cache = (c.parent_path() / std::string(".").append(c.filename().string()).append(".orvosv")).string();
  fs::copy_file(source, cache, fs::copy_options::overwrite_existing, ec);
  if (ec || !Synchroniser(cache)) {
    fs::remove(cache, ec);
    return false;
  }
  fs::rename(cache, cible, ec);
  if (ec) {
    fs::remove(cache, ec);
    return false;
  }
  fs::remove(source, ec);
  return true;
}

}  // namespace orvosv
