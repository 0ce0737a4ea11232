#pragma once
// One group: a 16-bit type and ordered fields. Its byte form is BufferSSV
// (type big-endian, length field of the field area, the fields), its text form
// BufferVB ("%06ld" type, "<#F>" + bytes for each field, closing "<#F>").
//
// The field area is kept as one buffer in its BufferSSV form, with the place
// of each value in it: reading a group copies its bytes once, and writing it
// out in either form copies each value once, with no allocation per field.

#include <memory>
#include <string_view>
#include <vector>

#include "codec/datalen.h"

namespace orvosv {

class DataBloc {
 public:
  explicit DataBloc(uint32_t type) : m_Type(static_cast<uint16_t>(type)) {}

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

  int32_t GetFieldsCount() const { return static_cast<int32_t>(m_Champs.size()); }
  // Field i, from 0; i must be below GetFieldsCount(). Valid until the group is changed or destroyed.
  std::string_view GetField(int32_t i) const {
    const Champ& c = m_Champs.at(static_cast<size_t>(i));
    return {m_Zone.data() + c.debut, c.longueur};
  }

  // Appends a field; false (and nothing added) when the group area would pass LongueurMax.
  bool AddField(std::string_view value);
  bool AddField(const char* texte) { return AddField(std::string_view(texte ? texte : "")); }
  // Makes room for `champs` more fields of `octets` value bytes in all.
  void Reserver(size_t champs, size_t octets);

  // The group's BufferSSV bytes; valid until the group is changed or destroyed.
  const Octets& GetBuffer();
  // Appends the BufferSSV bytes to `dest`.
  void AjouterBuffer(Octets& dest) const;

  // 3 + n + L: the bytes the group takes.
  int64_t GetBlocLen() const { return 2 + NombreOctetsLongueur(GetLongueurChamps()) + 1 + GetLongueurChamps(); }
  // L: the byte count of the field area.
  int64_t GetLongueurChamps() const { return static_cast<int64_t>(m_Zone.size()); }

  // Bytes of the BufferVB text: 6 + sum(4 + L_i) + 4.
  int64_t GetLongueurVB() const {
    return 10 + 4 * static_cast<int64_t>(m_Champs.size()) + m_LongueurValeurs;
  }
  // Writes the BufferVB text (GetLongueurVB() bytes, no NUL) at `dest`.
  void EcrireVB(char* dest) const;

 private:
  struct Champ {
    uint32_t debut;  // offset of the value in m_Zone
    uint32_t longueur;
  };
  uint16_t m_Type;
  int64_t m_LongueurValeurs = 0;
  Octets m_Zone;  // the field area, length fields in their shortest form
  std::vector<Champ> m_Champs;
  Octets m_Buffer;
};

}  // namespace orvosv
