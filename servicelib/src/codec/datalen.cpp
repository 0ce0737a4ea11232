#include "codec/datalen.h"

namespace orvosv {

int NombreOctetsLongueur(int64_t longueur) {
  if (longueur < 128) return 0;
  if (longueur <= 0xFF) return 1;
  if (longueur <= 0xFFFF) return 2;
  if (longueur <= 0xFFFFFF) return 3;
  return 4;
}

void AjouterLongueur(Octets& dest, int64_t longueur) {
  const int n = NombreOctetsLongueur(longueur);
  if (n == 0) {
    dest.push_back(static_cast<char>(longueur));
    return;
  }
  dest.push_back(static_cast<char>(0x80 + n));
  for (int i = n - 1; i >= 0; --i) dest.push_back(static_cast<char>((longueur >> (8 * i)) & 0xFF));
}

Octets CoderLongueur(int64_t longueur) {
  Octets r;
  AjouterLongueur(r, longueur);
  return r;
}

bool DataLen::Decoder(const unsigned char* octets, size_t disponible, DataLen& out) {
  if (disponible < 1) return false;
  const unsigned b = octets[0];
  if (b < 0x80) {
    out = DataLen(0, static_cast<int32_t>(b));
    return true;
  }
  const unsigned n = b - 0x80;
  if (n > 4 || disponible < 1 + n) return false;
  uint64_t l = 0;
  for (unsigned i = 1; i <= n; ++i) l = (l << 8) | octets[i];
  if (l > static_cast<uint64_t>(LongueurMax)) return false;
  out = DataLen(static_cast<int32_t>(n), static_cast<int32_t>(l));
  return true;
}

}  // namespace orvosv
