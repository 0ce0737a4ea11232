#include "codec/datalen.h"

namespace orvosv {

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
  size_t longueur = 0, taille = 0;
  bool courte = true;
  if (!DecoderLongueur(octets, disponible, longueur, taille, courte)) return false;
  out = DataLen(static_cast<int32_t>(taille - 1), static_cast<int32_t>(longueur));
  return true;
}

}  // namespace orvosv
