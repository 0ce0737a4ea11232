// Gzip of lot files and the two one-entry zip exports. Every file written for
// others goes to a temporary name first and is renamed into place only when
// complete, so a failure never leaves a half file where a whole one was.

#include "zlib/compression.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "frame/parametres.h"
#include "frame/erreurs.h"
#include "orvosv32.h"
#include "velorand/workspace.h"
#include "frame/temporaire.h"

namespace orvosv {

namespace {

// Both gzip functions move their data through a heap buffer of this size. It has to fit the
// unsigned length that gzwrite and gzread take and the int they return.
constexpr std::size_t kMorceau = 64 * 1024;

bool Remplacer(const std::string& temporaire, const std::string& cible) {
  return PlacerFichier(temporaire, cible);
}

// The error_code overload does not throw for a missing or locked file and the result is dropped,
// so cleanup paths may call this without knowing whether the file was ever created.
void Supprimer(const std::string& chemin) {
  std::error_code ec;
  std::filesystem::remove(chemin, ec);
}

std::string NomFinal(const std::string& chemin) { return std::filesystem::path(chemin).filename().string(); }

}  // namespace

bool DescriptionCompressee(const std::string& description) {
  // The length test must come first: for a one-character text, size() - 2 would wrap around and
  // compare would throw. "ABC/Z" passes, "Z" and "ABC/z" do not.
  return description.size() >= 2 && description.compare(description.size() - 2, 2, "/Z") == 0;
}

bool ZLIB_CompresserGZ(const std::string& source, std::string& cheminGZ) {
  const std::string dossier = DossierTemporaire();
  if (dossier.empty()) return false;
  // The name is fixed, so each call replaces the previous result; a caller must be done with one
  // "B2Z" before compressing the next file.
  cheminGZ = dossier + "B2Z";
  // Removed before the source is even opened, so that an early return cannot leave an older lot's
  // "B2Z" to be taken for this one.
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
    // A short read means end of file or a read error, and only ferror tells them apart. A source
    // of exactly 65536 bytes takes a second pass that reads 0 and writes nothing.
    if (lu < tampon.size()) {
      if (std::ferror(entree)) ok = false;
      break;
    }
  }
  std::fclose(entree);
  // gzclose flushes what zlib still holds and writes the gzip trailer, so a full disk may show up
  // only here. It has to run before the rename.
  if (sortie && gzclose(sortie) != Z_OK) ok = false;
  ok = ok && Remplacer(temporaire, cheminGZ);
  if (!ok) {
    Supprimer(temporaire);
    Supprimer(cheminGZ);
  }
  return ok;
}

std::uint64_t LimiteDecompression() {
  const long mio = LireOption("TailleMaxDecompression", 200);
  // Shifting by 20 turns MiB into bytes: 200 becomes 209715200. Zero or a negative setting falls
  // back to 200 rather than meaning "no limit".
  return static_cast<std::uint64_t>(mio > 0 ? mio : 200) << 20;
}

ResultatGZ ZLIB_DecompresserGZ(const std::string& source, const std::string& cible, std::uint64_t limite) {
  const std::string temporaire = FichierTemporaire("B2UNZ");
  if (temporaire.empty()) return ResultatGZ::Illisible;
  FILE* sortie = std::fopen(temporaire.c_str(), "wb");
  if (!sortie) {
    Supprimer(temporaire);
    return ResultatGZ::Illisible;
  }
  // `cible` is not touched while this is open; it is replaced only after both streams are closed,
  // which is what lets it be the same path as `source`.
  gzFile entree = gzopen(source.c_str(), "rb");
  ResultatGZ resultat = entree ? ResultatGZ::Fait : ResultatGZ::Illisible;
  std::vector<char> tampon(kMorceau);
  std::uint64_t total = 0;
  while (resultat == ResultatGZ::Fait) {
    int lu = gzread(entree, tampon.data(), static_cast<unsigned>(tampon.size()));
    if (lu < 0) resultat = ResultatGZ::Illisible;
    if (lu <= 0) break;
    total += static_cast<std::uint64_t>(lu);
    // Tested before the write, so the temporary file never grows past `limite`. Output of exactly
    // `limite` bytes is still accepted.
    if (total > limite) {
      resultat = ResultatGZ::TropGrand;
      break;
    }
    if (std::fwrite(tampon.data(), 1, static_cast<std::size_t>(lu), sortie) != static_cast<std::size_t>(lu))
      resultat = ResultatGZ::Illisible;
  }
  // A gzip stream cut short can still give its bytes without a read error; zlib then reports it at
  // gzclose. The test on `resultat` comes last so that the close always happens and TropGrand is
  // not overwritten.
  if (entree && gzclose(entree) != Z_OK && resultat == ResultatGZ::Fait) resultat = ResultatGZ::Illisible;
  if (std::fclose(sortie) != 0 && resultat == ResultatGZ::Fait) resultat = ResultatGZ::Illisible;
  if (resultat == ResultatGZ::Fait && !Remplacer(temporaire, cible)) resultat = ResultatGZ::Illisible;
  if (resultat != ResultatGZ::Fait) Supprimer(temporaire);
  return resultat;
}

}  // namespace orvosv

using namespace orvosv;

extern "C" ORVOSV_API int32_t ORVOSV_ZLIB_Compresser_ZIP(const char* source, const char* zip_) try {
  if (!source || !zip_) return ORVOSV_ERR_ZLIB_COMPRESSION;
  const std::string cheminSource = velorand::workspace::localPath(source);
  const std::string cheminZip = velorand::workspace::localPath(zip_);
  FILE* entree = std::fopen(cheminSource.c_str(), "rb");
  if (!entree) return ORVOSV_ERR_ZLIB_COMPRESSION;
  std::error_code ec;
  // Taken before reading and compared with the bytes read at the end, so a source that grows or
  // shrinks meanwhile fails the export. If the size cannot be had, no archive is opened.
  const auto longueur = std::filesystem::file_size(cheminSource, ec);
  const std::string temporaire = cheminZip + ".tmp";
  zipFile zip = ec ? nullptr : zipOpen(temporaire.c_str(), APPEND_STATUS_CREATE);
  bool ok = zip != nullptr;
  if (ok) {
    // The entry carries the bare file name, without the folders of the source path. Level 9 is
    // zlib's strongest compression.
    ok = zipOpenNewFileInZip(zip, NomFinal(cheminSource).c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                             Z_DEFLATED, 9) == ZIP_OK;
    std::uintmax_t total = 0;
    char tampon[1000];
    while (ok) {
      std::size_t lu = std::fread(tampon, 1, sizeof tampon, entree);
      if (lu > 0) {
        ok = zipWriteInFileInZip(zip, tampon, static_cast<unsigned>(lu)) == ZIP_OK;
        total += lu;
      }
      // A 2500-byte source is read as 1000, 1000 and 500, and the short third read ends the loop.
      if (lu < sizeof tampon) {
        if (std::ferror(entree)) ok = false;
        break;
      }
    }
    if (ok) ok = zipCloseFileInZip(zip) == ZIP_OK;
    // Runs even after a failure, because it releases the handle; on success it also writes the
    // central directory, without which the archive cannot be read.
    if (zipClose(zip, "") != ZIP_OK) ok = false;
    ok = ok && total == longueur;
  }
  std::fclose(entree);
  ok = ok && Remplacer(temporaire, cheminZip);
  if (!ok) {
    Supprimer(temporaire);
    return ORVOSV_ERR_ZLIB_COMPRESSION;
  }
  return 0;
} catch (...) {
  // Exceptions must not cross the C interface, so they are turned into a return code here.
  return orvosv::ExceptionDansExport("ORVOSV_ZLIB_Compresser_ZIP");
}

extern "C" ORVOSV_API int32_t ORVOSV_ZLIB_Decompresser_ZIP(const char* zip_, const char* destination) try {
  if (!zip_ || !destination) return ORVOSV_ERR_ZLIB_DECOMPRESSION;
  const std::string cheminZip = velorand::workspace::localPath(zip_);
  const std::string cheminDestination = velorand::workspace::localPath(destination);
  const std::uint64_t limite = LimiteDecompression();
  unzFile zip = unzOpen(cheminZip.c_str());
  if (!zip) return ORVOSV_ERR_ZLIB_DECOMPRESSION;
  unz_file_info info{};
  char nom[256];
  // Only the first entry is extracted, and the output path comes from `destination`, not from the
  // name stored in the archive.
  bool ok = unzGoToFirstFile(zip) == UNZ_OK &&
            unzGetCurrentFileInfo(zip, &info, nom, sizeof nom, nullptr, 0, nullptr, 0) == UNZ_OK &&
            unzOpenCurrentFile(zip) == UNZ_OK;
  const std::string temporaire = cheminDestination + ".tmp";
  // Refuses an oversized entry by its declared size, before any output file is created.
  ok = ok && info.uncompressed_size <= limite;
  if (ok) {
    FILE* sortie = std::fopen(temporaire.c_str(), "wb");
    ok = sortie != nullptr;
    std::uintmax_t total = 0;
    char tampon[1000];
    while (ok) {
      int lu = unzReadCurrentFile(zip, tampon, sizeof tampon);
      if (lu < 0) ok = false;
      if (lu <= 0) break;
      total += static_cast<std::uintmax_t>(lu);
      // The declared size may not match the data, so the bytes really inflated are counted against
      // the limit too.
      if (total > limite) ok = false;
      else if (std::fwrite(tampon, 1, static_cast<std::size_t>(lu), sortie) != static_cast<std::size_t>(lu)) ok = false;
    }
    if (sortie && std::fclose(sortie) != 0) ok = false;
    // Also checks the entry's CRC.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    // An entry that yields fewer or more bytes than it declares is rejected before the rename.
    ok = ok && total == info.uncompressed_size;
  }
  unzClose(zip);
  ok = ok && Remplacer(temporaire, cheminDestination);
  if (!ok) {
    Supprimer(temporaire);
    return ORVOSV_ERR_ZLIB_DECOMPRESSION;
  }
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_ZLIB_Decompresser_ZIP");
}
