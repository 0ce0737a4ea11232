#pragma once
// The length field carried by a group and by each of its fields: a byte count
// coded in 1 to 5 bytes (below 0x80 the byte itself; else 0x80 + n, then n
// bytes big-endian, n from 0 to 4).

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvosv {

// Raw bytes of groups and fields: any byte value, NUL included.
using Octets = std::string;

// Largest length a field or a group area may hold (lengths are signed 32-bit).
inline constexpr int64_t LongueurMax = 2147483647;

// n for a length: 0 below 128, 1 up to 255, 2 up to 65535, 3 up to 16777215, else 4.
int NombreOctetsLongueur(int64_t longueur);

// The bytes of the length field of `longueur` (0 to LongueurMax).
Octets CoderLongueur(int64_t longueur);
// Appends them to `dest`.
void AjouterLongueur(Octets& dest, int64_t longueur);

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
