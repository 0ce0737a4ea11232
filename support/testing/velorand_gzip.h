#pragma once
// Test and benchmark helper: the gzip of `mio` MiB of zeros, made piece by
// piece (a few KiB that inflate to any size). Needs zlib.

#include <zlib.h>

#include <string>

namespace velorand::testing {

inline std::string GzipZeros(unsigned mio) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  const std::string zeros(1 << 20, '\0');
  std::string sortie;
  char tampon[1 << 16];
  for (unsigned i = 0; i <= mio; ++i) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = i < mio ? static_cast<uInt>(zeros.size()) : 0;
    const int flush = i < mio ? Z_NO_FLUSH : Z_FINISH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(tampon);
      z.avail_out = sizeof tampon;
      deflate(&z, flush);
      sortie.append(tampon, sizeof tampon - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return sortie;
}

}  // namespace velorand::testing
