#pragma once
// One field of a group: its length field and its bytes.

#include "codec/datalen.h"

namespace ancien {
using namespace orvosv;

class DataFld {
 public:
  explicit DataFld(Octets value)
      : m_Size(NombreOctetsLongueur(static_cast<int64_t>(value.size())), static_cast<int32_t>(value.size())),
        m_Value(std::move(value)) {}
  virtual ~DataFld() = default;

  // Reads one field (length field + value) from at most `disponible` bytes;
  // `consommes` receives the bytes it takes. False when the field runs past them.
  static bool Lire(const unsigned char* octets, size_t disponible, Octets& valeur, size_t& consommes);

  int32_t GetLen() const { return m_Size.GetLen(); }
  int32_t GetLenLen() const { return m_Size.GetLenLen(); }
  const Octets& GetValue() const { return m_Value; }
  // Bytes the field takes in BufferSSV form.
  int64_t GetTailleSSV() const { return m_Size.GetTaille() + static_cast<int64_t>(m_Value.size()); }

 private:
  DataLen m_Size;
  Octets m_Value;
};

}  // namespace ancien
