/*
 * Writes and reads the length fields of 1 to 5 bytes, and settles at load time whether the codec's
 * wide-instruction path may run.
 */
#include "codec/datalen.h"

#include <atomic>

namespace orvosv {

namespace {
bool ProcesseurLarge() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // may run before the constructor that fills the features in
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}
// ChoixLarges starts as a constant false, so code that runs before this initializer takes the
// portable path.
const bool Disponibles = [] {
  const bool oui = ProcesseurLarge();
  ChoixLarges.store(oui, std::memory_order_relaxed);
  return oui;
}();
}  // namespace

void ChoisirInstructionsLarges(bool oui) { ChoixLarges.store(oui && Disponibles, std::memory_order_relaxed); }

void AjouterLongueur(Octets& dest, int64_t longueur) {
  const int n = NombreOctetsLongueur(longueur);
  if (n == 0) {
    dest.push_back(static_cast<char>(longueur));
    return;
  }
  dest.push_back(static_cast<char>(0x80 + n));
  // High byte first: 300 gives n = 2 and the bytes 82 01 2C.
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
  // taille counts the first byte too, so 82 01 2C gives 2 and 300; the casts fit because lengths
  // above LongueurMax were refused.
  out = DataLen(static_cast<int32_t>(taille - 1), static_cast<int32_t>(longueur));
  return true;
}

}  // namespace orvosv
