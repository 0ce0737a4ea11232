#pragma once
// One group: a 16-bit type and ordered fields. Its byte form is BufferSSV
// (type big-endian, length field of the field area, the fields), its text form
// BufferVB ("%06ld" type, "<#F>" + bytes for each field, closing "<#F>").
//
// The field area is kept as one buffer in its BufferSSV form: reading a group
// copies its bytes once, and writing it out in either form walks the length
// fields, copying each value once, with no allocation per field. The place of
// each value is indexed only when a field is asked for by its number.

#include <array>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/datalen.h"

namespace orvosv {

// What one group's BufferSSV bytes hold, checked (MesurerGroupe).
struct MesureGroupe {
  uint16_t type = 0;
  size_t debutAire = 0;    // offset of the field area in the group's bytes
  size_t aire = 0;         // L, the field area's byte count
  size_t consommes = 0;    // bytes the group takes: debutAire + aire
  int32_t champs = 0;
  int64_t valeurs = 0;     // the fields' value bytes, length fields left out
  bool courte = true;      // every length field, the group's included, in its shortest form
  bool champsCourts = true;  // every field's length field in its shortest form
};

// The place of one value in a field area.
struct PlaceChamp {
  uint32_t debut;  // from the area's first byte
  uint32_t longueur;
};

// Leaves the elements a resize adds uninitialised: a list of places is given
// room at once, then written through a pointer, with no check per element.
template <class T>
struct AllocateurBrut : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = AllocateurBrut<U>;
  };
  AllocateurBrut() = default;
  template <class U>
  AllocateurBrut(const AllocateurBrut<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using Places = std::vector<PlaceChamp, AllocateurBrut<PlaceChamp>>;
using Longueurs = std::vector<unsigned char, AllocateurBrut<unsigned char>>;

// Checks the group at `octets` (at most `disponible` bytes), as DataBloc::Lire
// does, without copying anything. False when the bytes break the format.
// `places`, when given, receives the place of each value (nothing on a fault).
bool MesurerGroupe(const unsigned char* octets, size_t disponible, MesureGroupe& m, Places* places = nullptr);

// MesurerGroupe for the group at `octets` and the one after it, their fields
// walked side by side (two walks that wait on nothing of each other go
// faster together than one after the other). Returns how many of the two
// are whole, from the first: 0, 1 or 2. `a` and `b`, and the places added to
// `places` (those of `a`, then those of `b`), are as MesurerGroupe gives them.
int MesurerDeuxGroupes(const unsigned char* octets, size_t disponible, MesureGroupe& a, MesureGroupe& b,
                       Places& places);

// Writes the fields of a checked field area as BufferVB ("<#F>" + value each,
// the closing "<#F>" left out); returns the position after the last value.
// Bytes may be read up to `sourceFin` (at or after the area's end) and written
// up to `destFin` (at or after the last value's end): past the text, nothing.
char* EcrireChampsVB(const unsigned char* aire, size_t longueur, const unsigned char* sourceFin, char* dest,
                     const char* destFin);

// The three digits of each number below 1000, and a fourth byte to move four at once.
inline constexpr auto TroisChiffres = [] {
  std::array<std::array<char, 4>, 1000> t{};
  for (int i = 0; i < 1000; ++i)
    t[static_cast<size_t>(i)] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                                 static_cast<char>('0' + i % 10), '\0'};
  return t;
}();

// The type as BufferVB starts with it: "%06ld" of a 16-bit value, always 6 digits.
inline void EcrireTypeVB(uint16_t type, char* dest) {
  std::memcpy(dest, TroisChiffres[type / 1000u].data(), 3);
  std::memcpy(dest + 3, TroisChiffres[type % 1000u].data(), 3);
}

class DataBloc {
 public:
  explicit DataBloc(uint32_t type) : m_Type(static_cast<uint16_t>(type)) {}

  // Reads one group from the BufferSSV bytes at `octets`, never reading past
  // `disponible` bytes. Null when the bytes break the format: cut short, a bad
  // length field, or fields that do not add up exactly to the group's area.
  // `consommes` (when given) receives the bytes the group took in the data,
  // which exceeds GetBlocLen() when a length came in a longer form than needed.
  static std::unique_ptr<DataBloc> Lire(const unsigned char* octets, size_t disponible, size_t* consommes = nullptr);
  // The same into this group, which is left as it was when the bytes break the format.
  bool Relire(const unsigned char* octets, size_t disponible, size_t* consommes = nullptr);
  static std::unique_ptr<DataBloc> Lire(const Octets& octets) {
    return Lire(reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
  }

  uint16_t GetType() const { return m_Type; }
  Octets GetAlphaType() const;  // the type's two bytes, big-endian

  int32_t GetFieldsCount() const { return m_NombreChamps; }
  // Field i, from 0; i must be below GetFieldsCount(). Valid until the group is changed or destroyed.
  std::string_view GetField(int32_t i) const {
    if (m_Index.size() != static_cast<size_t>(m_NombreChamps)) Indexer();
    const Champ& c = m_Index.at(static_cast<size_t>(i));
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
  // Writes the BufferSSV bytes (GetBlocLen() of them) at `dest`.
  void EcrireBuffer(char* dest) const;
  // Makes the group an empty one of `type`, keeping its room for the next fields.
  void Vider(uint32_t type);

  // 3 + n + L: the bytes the group takes.
  int64_t GetBlocLen() const { return 2 + NombreOctetsLongueur(GetLongueurChamps()) + 1 + GetLongueurChamps(); }
  // L: the byte count of the field area.
  int64_t GetLongueurChamps() const { return static_cast<int64_t>(m_Zone.size()); }

  // Bytes of the BufferVB text: 6 + sum(4 + L_i) + 4.
  int64_t GetLongueurVB() const { return 10 + 4 * static_cast<int64_t>(m_NombreChamps) + m_LongueurValeurs; }
  // Writes the BufferVB text (GetLongueurVB() bytes, no NUL) at `dest`.
  void EcrireVB(char* dest) const;

 private:
  struct Champ {
    uint32_t debut;  // offset of the value in m_Zone
    uint32_t longueur;
  };
  void Indexer() const;

  uint16_t m_Type;
  int32_t m_NombreChamps = 0;
  int64_t m_LongueurValeurs = 0;
  Octets m_Zone;  // the field area, length fields in their shortest form
  mutable std::vector<Champ> m_Index;  // built by the first GetField
  Octets m_Buffer;
};

}  // namespace orvosv
