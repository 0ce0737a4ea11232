#include "frame/temporaire.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "velorand/workspace.h"

namespace orvosv {

std::string DossierTemporaire() {
  const std::string dossier = velorand::workspace::root() + "/tmp/orvosv32";
  if (!velorand::workspace::makeDirs(dossier)) return {};
  // Received mail and lot copies may carry health data: owner only.
  if (::chmod(dossier.c_str(), 0700) != 0) return {};
  return dossier + "/";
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
  const std::string cache = (c.parent_path() / ("." + c.filename().string() + ".orvosv")).string();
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
