#pragma once
// Gzip of lot files marked "/Z" and its reverse, for the mail transports.

#include <string>

namespace orvosv {

// True when a content description carries the compression mark: its last two
// characters are exactly "/Z".
bool DescriptionCompressee(const std::string& description);

// Compresses the lot file into "B2Z" of the temporary folder (a gzip stream,
// default level, no stored name) and puts its path in `cheminGZ`. The source
// is never changed. False on any failure, with no "B2Z" left behind.
bool ZLIB_CompresserGZ(const std::string& source, std::string& cheminGZ);

// Replaces the file by its decompressed content, read to the end of the data;
// plain (not gzip) data comes out unchanged. On any failure (unreadable file,
// corrupt or truncated gzip data, write error) the file is left as it was and
// the result is false.
bool ZLIB_DecompresserGZ(const std::string& chemin);

}  // namespace orvosv
