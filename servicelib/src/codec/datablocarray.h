#pragma once
// An ordered list of groups: an input zone, or the output-group list. The
// groups are kept as one BufferSSV zone (length fields in their shortest
// form) with the place of each group and what its values need: adding a
// group copies its bytes once, the zone is handed out as it stands, and a
// group's text is written straight from its bytes. A zone's values are found
// while the zone is checked (their lengths, or their places where one has 128
// bytes or more); those of a group added otherwise, at the first text asked
// for. A group is made as an object only when asked for (GetAt).

#include <functional>

#include "codec/databloc.h"

namespace orvosv {

class DataBlocArray {
 public:
  DataBlocArray() = default;

  void Add(std::unique_ptr<DataBloc> bloc);
  // Adds the group of a BufferVB text, as Add(LireBufferVB(texte, longueur)).
  void AjouterTexteVB(const char* texte, int32_t longueur);
  // Adds the groups of a BufferSSV zone of `taille` bytes. False when the zone
  // breaks the format: the groups before the faulty one are added.
  bool AjouterZone(const void* zone, size_t taille);

  // Group i, made from its bytes at the first call; null outside the list.
  // Valid until the list is emptied or destroyed.
  const DataBloc* GetAt(int32_t i) const;
  int32_t GetCount() const { return static_cast<int32_t>(m_Groupes.size()); }
  // Type of group i, which must be in the list.
  uint16_t GetType(int32_t i) const { return m_Groupes.at(static_cast<size_t>(i)).type; }
  // Writes the BufferVB text of group i, which must be in the list, as
  // EcrireBufferVB does.
  int32_t EcrireBufferVB(int32_t i, char* buffer, int32_t taille) const;
  // Empties the list; the zone keeps its room for the next groups.
  void RemoveAll();

  // One BufferSSV zone: every group's bytes in list order.
  const Octets& GetBuffer() const { return m_Octets; }
  int64_t GetTotalLen() const { return static_cast<int64_t>(m_Octets.size()); }

 private:
  // Ways the zone walk takes side by side, each its own group at a time.
  static constexpr int Voies = 4;
  // A group's values found through m_Places; below it, through the value
  // lengths in m_Longueurs[flux] (a group whose every value has fewer than 128 bytes).
  static constexpr uint8_t EnPlaces = Voies;
  struct Groupe {
    size_t debut;  // offset of the group in m_Octets
    // Its first entry in its list; SansPlaces until a text of the group is asked for.
    mutable size_t premier;
    uint32_t aire;  // its field area's bytes (at most LongueurMax)
    uint32_t champs;
    uint32_t valeurs;
    uint16_t type;
    uint8_t entete;  // bytes before its field area: the type and the area's length
    mutable uint8_t flux;
  };
  static constexpr size_t SansPlaces = ~size_t{0};
  const PlaceChamp* PlacesDe(const Groupe& g) const;
  // The text of a group found through m_Places, `n` bytes: EcrireBufferVB
  // past its checks, out of line so that the short groups' path stays light.
  void EcrireParPlaces(const Groupe& g, char* buffer, int64_t n) const;
  size_t MarcherParVoies(const unsigned char* octets, size_t taille, size_t pos, size_t decalage);
  // Places of the group at `octets` (checked, every length in its shortest form) put in m_Places.
  bool Placer(Groupe& g, const unsigned char* octets, size_t disponible);

  Octets m_Octets;
  std::vector<Groupe> m_Groupes;
  // One byte a value, its length, for the groups of short values the zone
  // walk took, one list per way: a text is written with no walk of the
  // length fields, and the walk writes a byte a field.
  Longueurs m_Longueurs[Voies];
  // The place of every value of the other groups, indexed when the zone is
  // walked or, for a group added otherwise, at the first text asked for.
  mutable Places m_Places;
  mutable std::vector<std::unique_ptr<DataBloc>> m_Objets;  // made by GetAt
};

// Walks a BufferSSV zone of `taille` bytes group by group, handing each group
// to `traiter`. Returns false when the zone breaks the format: the walk then
// stops at the faulty group, after the whole groups before it were handed over.
bool ParcourirZone(const void* zone, size_t taille, const std::function<void(std::unique_ptr<DataBloc>)>& traiter);

}  // namespace orvosv
