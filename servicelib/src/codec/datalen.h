#pragma once
// The length field carried by a group and by each of its fields: a byte count
// coded in 1 to 5 bytes (below 0x80 the byte itself; else 0x80 + n, then n
// bytes big-endian, n from 0 to 4).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvosv {

// Raw bytes of groups and fields: any byte value, NUL included.
using Octets = std::string;

// Largest length a field or a group area may hold (lengths are signed 32-bit).
inline constexpr int64_t LongueurMax = 2147483647;

// n for a length: 0 below 128, 1 up to 255, 2 up to 65535, 3 up to 16777215, else 4.
inline int NombreOctetsLongueur(int64_t longueur) {
  if (longueur < 128) return 0;
  if (longueur <= 0xFF) return 1;
  if (longueur <= 0xFFFF) return 2;
  if (longueur <= 0xFFFFFF) return 3;
  return 4;
}

// The bytes of the length field of `longueur` (0 to LongueurMax).
Octets CoderLongueur(int64_t longueur);
// Appends them to `dest`.
void AjouterLongueur(Octets& dest, int64_t longueur);

// The length field at `octets` (at most `disponible` bytes): its value in
// `longueur`, its byte count in `taille`, and whether it is in the shortest
// form. False on the cases DataLen::Decoder refuses.
inline bool DecoderLongueur(const unsigned char* octets, size_t disponible, size_t& longueur, size_t& taille,
                            bool& courte) {
  if (disponible < 1) return false;
  const unsigned b = octets[0];
  if (b < 0x80) {
    longueur = b;
    taille = 1;
    courte = true;
    return true;
  }
  const unsigned n = b - 0x80;
  if (n > 4 || disponible < 1 + n) return false;
  uint64_t l = 0;
  for (unsigned i = 1; i <= n; ++i) l = (l << 8) | octets[i];
  if (l > static_cast<uint64_t>(LongueurMax)) return false;
  longueur = static_cast<size_t>(l);
  taille = 1 + n;
  // The lone byte 80 (length 0) is never the shortest form: 00 is.
  courte = n != 0 && static_cast<int>(n) == NombreOctetsLongueur(static_cast<int64_t>(l));
  return true;
}

// Copies `n` bytes that do not overlap. The short values groups mostly hold
// are copied inline, in a few fixed-size moves, rather than by a call.
inline void CopierOctets(char* dest, const void* source, size_t n) {
  const auto* s = static_cast<const unsigned char*>(source);
  if (n >= 16) {
    if (n > 64) {
      std::memcpy(dest, s, n);
      return;
    }
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(dest + i, s + i, 16);
    std::memcpy(dest + n - 16, s + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dest, s, 8);
    std::memcpy(dest + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dest, s, 4);
    std::memcpy(dest + n - 4, s + n - 4, 4);
  } else if (n > 0) {
    dest[0] = static_cast<char>(s[0]);
    dest[n / 2] = static_cast<char>(s[n / 2]);
    dest[n - 1] = static_cast<char>(s[n - 1]);
  }
}

// The same where bytes up to `destFin` may be written and bytes up to
// `sourceFin` read: a short value is then moved as one fixed block of 64
// bytes (the bytes past the value are written again by what follows), with no
// branch on its length.
inline void CopierOctets(char* dest, const char* destFin, const void* source, const void* sourceFin, size_t n) {
  const auto* s = static_cast<const unsigned char*>(source);
  if (n <= 64 && destFin - dest >= 64 && static_cast<const unsigned char*>(sourceFin) - s >= 64) {
    std::memcpy(dest, s, 64);
    return;
  }
  CopierOctets(dest, source, n);
}

// Whether the codec moves values with the masked 64-byte loads and stores of
// this processor (x86-64 with AVX-512 BW and VL): on when it has them.
// ChoisirInstructionsLarges(false) keeps the portable path (tests run both);
// true is ignored on a processor without them.
inline std::atomic<bool> ChoixLarges{false};  // set when the library loads, then by ChoisirInstructionsLarges
inline bool InstructionsLarges() { return ChoixLarges.load(std::memory_order_relaxed); }
void ChoisirInstructionsLarges(bool oui);
// What a function on the wide path is compiled for (called only when InstructionsLarges()).
#define ORVOSV_LARGES __attribute__((target("avx512bw,avx512vl,bmi2")))

class DataLen {
 public:
  DataLen() = default;
  DataLen(int32_t lenLen, int32_t len) : m_iLenLen(lenLen), m_iLen(len) {}

  // Decodes the length field at `octets`, reading at most `disponible` bytes.
  // False when the field is cut short, its first byte is above 0x84 or the
  // length does not fit in 31 bits; `out` is then left as it was.
  static bool Decoder(const unsigned char* octets, size_t disponible, DataLen& out);

  int32_t GetLen() const { return m_iLen; }
  int32_t GetLenLen() const { return m_iLenLen; }
  // Bytes the field takes: the first byte and the n after it.
  int32_t GetTaille() const { return 1 + m_iLenLen; }

 private:
  int32_t m_iLenLen = 0;
  int32_t m_iLen = 0;
};

}  // namespace orvosv
