#pragma once
// Gzip of lot files marked "/Z" and its reverse, for the mail transports.

#include <cstdint>
#include <string>

namespace orvosv {

// True when a content description carries the compression mark: its last two
// characters are exactly "/Z".
bool DescriptionCompressee(const std::string& description);

// Compresses the lot file into "B2Z" of the temporary folder (a gzip stream,
// default level, no stored name) and puts its path in `cheminGZ`. The source
// is never changed. False on any failure, with no "B2Z" left behind.
bool ZLIB_CompresserGZ(const std::string& source, std::string& cheminGZ);

// The most a received part may inflate to, in bytes: orvosv32.ini [Options]
// TailleMaxDecompression, in MiB (default 200, generous for real lots).
std::uint64_t LimiteDecompression();

enum class ResultatGZ { Fait, Illisible, TropGrand };

// Decompresses `source` to `cible` (the same path is allowed), streaming, read
// to the end of the data; plain (not gzip) data comes out unchanged. The
// output grows in the private temporary folder and is moved into place only
// when whole, so a crash leaves nothing beside `cible`. Past `limite` bytes the
// work stops with TropGrand. On any failure `source` and `cible` are left as
// they were.
ResultatGZ ZLIB_DecompresserGZ(const std::string& source, const std::string& cible, std::uint64_t limite);

}  // namespace orvosv
