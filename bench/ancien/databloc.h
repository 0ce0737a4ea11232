// The group codec as it stood before groups kept their fields in one buffer:
// the benchmarks check that the current codec gives the same bytes and run
// this one beside it.
#pragma once
// One group: a 16-bit type and ordered fields. Its byte form is BufferSSV
// (type big-endian, length field of the field area, the fields), its text form
// BufferVB ("%06ld" type, "<#F>" + bytes for each field, closing "<#F>").

#include <memory>
#include <vector>

#include "ancien/datafld.h"

namespace ancien {
using namespace orvosv;

class DataBloc {
 public:
  explicit DataBloc(uint32_t type) : m_Type(static_cast<uint16_t>(type)) {}
  virtual ~DataBloc() = default;

  // Reads one group from the BufferSSV bytes at `octets`, never reading past
  // `disponible` bytes. Null when the bytes break the format: cut short, a bad
  // length field, or fields that do not add up exactly to the group's area.
  // `consommes` (when given) receives the bytes the group took in the data,
  // which exceeds GetBlocLen() when a length came in a longer form than needed.
  static std::unique_ptr<DataBloc> Lire(const unsigned char* octets, size_t disponible, size_t* consommes = nullptr);
  static std::unique_ptr<DataBloc> Lire(const Octets& octets) {
    return Lire(reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
  }

  uint16_t GetType() const { return m_Type; }
  Octets GetAlphaType() const;  // the type's two bytes, big-endian

  int32_t GetFieldsCount() const { return static_cast<int32_t>(m_Fields.size()); }
  // Field i, from 0; i must be below GetFieldsCount().
  const Octets& GetField(int32_t i) const { return m_Fields.at(static_cast<size_t>(i)).GetValue(); }
  const std::vector<DataFld>& GetFields() const { return m_Fields; }

  // Appends a field; false (and nothing added) when the group area would pass LongueurMax.
  bool AddField(Octets value);
  bool AddField(const char* texte) { return AddField(Octets(texte ? texte : "")); }

  // The group's BufferSSV bytes; valid until the group is changed or destroyed.
  const Octets& GetBuffer();
  // Appends the BufferSSV bytes to `dest`.
  void AjouterBuffer(Octets& dest) const;

  // 3 + n + L: the bytes the group takes.
  int64_t GetBlocLen() const { return 2 + NombreOctetsLongueur(m_LongueurChamps) + 1 + m_LongueurChamps; }
  // L: the byte count of the field area.
  int64_t GetLongueurChamps() const { return m_LongueurChamps; }

  // Bytes of the BufferVB text: 6 + sum(4 + L_i) + 4.
  int64_t GetLongueurVB() const;

 private:
  uint16_t m_Type;
  int64_t m_LongueurChamps = 0;
  std::vector<DataFld> m_Fields;
  Octets m_Buffer;
};

}  // namespace ancien
