// Gzip of lot files and the two one-entry zip exports. Every file written for
// others goes to a temporary name first and is renamed into place only when
// complete, so a failure never leaves a half file where a whole one was.

#include "zlib/compression.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "orvosv32.h"
#include "zlib/temporaire.h"

namespace orvosv {

namespace {

constexpr std::size_t kMorceau = 64 * 1024;

// Flushes a written file to disk before it is renamed into place.
bool Synchroniser(const std::string& chemin) {
  int fd = ::open(chemin.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Remplacer(const std::string& temporaire, const std::string& cible) {
  if (!Synchroniser(temporaire)) return false;
  std::error_code ec;
  std::filesystem::rename(temporaire, cible, ec);
  return !ec;
}

void Supprimer(const std::string& chemin) {
  std::error_code ec;
  std::filesystem::remove(chemin, ec);
}

std::string NomFinal(const std::string& chemin) { return std::filesystem::path(chemin).filename().string(); }

}  // namespace

bool DescriptionCompressee(const std::string& description) {
  return description.size() >= 2 && description.compare(description.size() - 2, 2, "/Z") == 0;
}

bool ZLIB_CompresserGZ(const std::string& source, std::string& cheminGZ) {
  const std::string dossier = DossierTemporaire();
  if (dossier.empty()) return false;
  cheminGZ = dossier + "B2Z";
  Supprimer(cheminGZ);
  FILE* entree = std::fopen(source.c_str(), "rb");
  if (!entree) return false;
  const std::string temporaire = cheminGZ + ".tmp";
  gzFile sortie = gzopen(temporaire.c_str(), "wb");
  bool ok = sortie != nullptr;
  std::vector<char> tampon(kMorceau);
  while (ok) {
    std::size_t lu = std::fread(tampon.data(), 1, tampon.size(), entree);
    if (lu > 0 && gzwrite(sortie, tampon.data(), static_cast<unsigned>(lu)) != static_cast<int>(lu)) ok = false;
    if (lu < tampon.size()) {
      if (std::ferror(entree)) ok = false;
      break;
    }
  }
  std::fclose(entree);
  if (sortie && gzclose(sortie) != Z_OK) ok = false;
  ok = ok && Remplacer(temporaire, cheminGZ);
  if (!ok) {
    Supprimer(temporaire);
    Supprimer(cheminGZ);
  }
  return ok;
}

bool ZLIB_DecompresserGZ(const std::string& chemin) {
  gzFile entree = gzopen(chemin.c_str(), "rb");
  if (!entree) return false;
  // Beside the file, so that the final rename stays on one file system.
  const std::string temporaire = chemin + ".B2UNZ";
  FILE* sortie = std::fopen(temporaire.c_str(), "wb");
  bool ok = sortie != nullptr;
  std::vector<char> tampon(kMorceau);
  while (ok) {
    int lu = gzread(entree, tampon.data(), static_cast<unsigned>(tampon.size()));
    if (lu < 0) ok = false;
    if (lu <= 0) break;
    if (std::fwrite(tampon.data(), 1, static_cast<std::size_t>(lu), sortie) != static_cast<std::size_t>(lu)) ok = false;
  }
  if (gzclose(entree) != Z_OK) ok = false;
  if (sortie && std::fclose(sortie) != 0) ok = false;
  ok = ok && Remplacer(temporaire, chemin);
  if (!ok) Supprimer(temporaire);
  return ok;
}

}  // namespace orvosv

using namespace orvosv;

extern "C" ORVOSV_API int32_t ORVOSV_ZLIB_Compresser_ZIP(const char* cheminSource, const char* cheminZip) {
  if (!cheminSource || !cheminZip) return ORVOSV_ERR_ZLIB_COMPRESSION;
  FILE* source = std::fopen(cheminSource, "rb");
  if (!source) return ORVOSV_ERR_ZLIB_COMPRESSION;
  std::error_code ec;
  const auto longueur = std::filesystem::file_size(cheminSource, ec);
  const std::string temporaire = std::string(cheminZip) + ".tmp";
  zipFile zip = ec ? nullptr : zipOpen(temporaire.c_str(), APPEND_STATUS_CREATE);
  bool ok = zip != nullptr;
  if (ok) {
    ok = zipOpenNewFileInZip(zip, NomFinal(cheminSource).c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                             Z_DEFLATED, 9) == ZIP_OK;
    std::uintmax_t total = 0;
    char tampon[1000];
    while (ok) {
      std::size_t lu = std::fread(tampon, 1, sizeof tampon, source);
      if (lu > 0) {
        ok = zipWriteInFileInZip(zip, tampon, static_cast<unsigned>(lu)) == ZIP_OK;
        total += lu;
      }
      if (lu < sizeof tampon) {
        if (std::ferror(source)) ok = false;
        break;
      }
    }
    if (ok) ok = zipCloseFileInZip(zip) == ZIP_OK;
    if (zipClose(zip, "") != ZIP_OK) ok = false;
    ok = ok && total == longueur;
  }
  std::fclose(source);
  ok = ok && Remplacer(temporaire, cheminZip);
  if (!ok) {
    Supprimer(temporaire);
    return ORVOSV_ERR_ZLIB_COMPRESSION;
  }
  return 0;
}

extern "C" ORVOSV_API int32_t ORVOSV_ZLIB_Decompresser_ZIP(const char* cheminZip, const char* cheminDestination) {
  if (!cheminZip || !cheminDestination) return ORVOSV_ERR_ZLIB_DECOMPRESSION;
  unzFile zip = unzOpen(cheminZip);
  if (!zip) return ORVOSV_ERR_ZLIB_DECOMPRESSION;
  unz_file_info info{};
  char nom[256];
  bool ok = unzGoToFirstFile(zip) == UNZ_OK &&
            unzGetCurrentFileInfo(zip, &info, nom, sizeof nom, nullptr, 0, nullptr, 0) == UNZ_OK &&
            unzOpenCurrentFile(zip) == UNZ_OK;
  const std::string temporaire = std::string(cheminDestination) + ".tmp";
  if (ok) {
    FILE* destination = std::fopen(temporaire.c_str(), "wb");
    ok = destination != nullptr;
    std::uintmax_t total = 0;
    char tampon[1000];
    while (ok) {
      int lu = unzReadCurrentFile(zip, tampon, sizeof tampon);
      if (lu < 0) ok = false;
      if (lu <= 0) break;
      if (std::fwrite(tampon, 1, static_cast<std::size_t>(lu), destination) != static_cast<std::size_t>(lu)) ok = false;
      total += static_cast<std::uintmax_t>(lu);
    }
    if (destination && std::fclose(destination) != 0) ok = false;
    // Also checks the entry's CRC.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    ok = ok && total == info.uncompressed_size;
  }
  unzClose(zip);
  ok = ok && Remplacer(temporaire, cheminDestination);
  if (!ok) {
    Supprimer(temporaire);
    return ORVOSV_ERR_ZLIB_DECOMPRESSION;
  }
  return 0;
}
