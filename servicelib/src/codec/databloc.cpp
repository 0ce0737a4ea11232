#include "codec/databloc.h"

#include <cstring>

#include "codec/datablocarray.h"

namespace orvosv {

namespace {
// Walks a field area of `aire` bytes. The place of each value goes to
// `sortie` when given (room for `aire` places: a field takes a byte at least).
// Returns the field count, or -1 when the area breaks the format.
template <bool AvecPlaces>
inline int64_t LireAire(const unsigned char* z, size_t aire, PlaceChamp* sortie, int64_t& valeurs, bool& courte) {
  int64_t champs = 0;
  int64_t somme = 0;
  bool toutesCourtes = true;
  size_t pos = 0;
  while (pos < aire) {
    size_t l = z[pos];
    size_t valeur = pos + 1;
    if (l >= 0x80) {
      // A length of 128 bytes or more, or one in a longer form than needed.
      size_t t = 0;
      bool c = true;
      if (!DecoderLongueur(z + pos, aire - pos, l, t, c)) return -1;
      valeur = pos + t;
      toutesCourtes = toutesCourtes && c;
    }
    if (aire - valeur < l) return -1;
    if constexpr (AvecPlaces) sortie[champs] = {static_cast<uint32_t>(valeur), static_cast<uint32_t>(l)};
    ++champs;
    somme += static_cast<int64_t>(l);
    pos = valeur + l;
  }
  valeurs = somme;
  courte = toutesCourtes;
  return champs;
}
}  // namespace

bool MesurerGroupe(const unsigned char* octets, size_t disponible, MesureGroupe& m, Places* places) {
  if (!octets || disponible < 3) return false;
  size_t aire = 0, taille = 0;
  bool courte = true;
  if (!DecoderLongueur(octets + 2, disponible - 2, aire, taille, courte)) return false;
  const size_t debut = 2 + taille;
  if (disponible - debut < aire) return false;
  const unsigned char* zone = octets + debut;
  int64_t valeurs = 0;
  bool champsCourts = true;
  int64_t champs = 0;
  if (places) {
    const size_t premier = places->size();
    places->resize(premier + aire);
    champs = LireAire<true>(zone, aire, places->data() + premier, valeurs, champsCourts);
    places->resize(premier + static_cast<size_t>(champs < 0 ? 0 : champs));
  } else {
    champs = LireAire<false>(zone, aire, nullptr, valeurs, champsCourts);
  }
  if (champs < 0) return false;
  m.type = static_cast<uint16_t>((static_cast<unsigned>(octets[0]) << 8) | octets[1]);
  m.debutAire = debut;
  m.aire = aire;
  m.consommes = debut + aire;
  m.champs = static_cast<int32_t>(champs);
  m.valeurs = valeurs;
  m.courte = courte && champsCourts;
  m.champsCourts = champsCourts;
  return true;
}

namespace {
// One walk over a field area, a field at a time.
struct Marche {
  const unsigned char* z;
  size_t aire;
  PlaceChamp* sortie;
  size_t pos = 0;
  int64_t champs = 0;
  int64_t valeurs = 0;
  bool courts = true;

  // Reads the field at `pos`; false when the area breaks the format there.
  bool Pas() {
    size_t l = z[pos];
    size_t valeur = pos + 1;
    if (l >= 0x80) {
      size_t t = 0;
      bool c = true;
      if (!DecoderLongueur(z + pos, aire - pos, l, t, c)) return false;
      valeur = pos + t;
      courts = courts && c;
    }
    if (aire - valeur < l) return false;
    sortie[champs++] = {static_cast<uint32_t>(valeur), static_cast<uint32_t>(l)};
    valeurs += static_cast<int64_t>(l);
    pos = valeur + l;
    return true;
  }
  bool Finir() {
    while (pos < aire)
      if (!Pas()) return false;
    return true;
  }
};

// The group's header: type, area and the bytes it takes; false when cut short.
bool LireEnTete(const unsigned char* octets, size_t disponible, MesureGroupe& m) {
  if (disponible < 3) return false;
  size_t aire = 0, taille = 0;
  bool courte = true;
  if (!DecoderLongueur(octets + 2, disponible - 2, aire, taille, courte)) return false;
  const size_t debut = 2 + taille;
  if (disponible - debut < aire) return false;
  m.type = static_cast<uint16_t>((static_cast<unsigned>(octets[0]) << 8) | octets[1]);
  m.debutAire = debut;
  m.aire = aire;
  m.consommes = debut + aire;
  m.courte = courte;
  return true;
}

void Conclure(MesureGroupe& m, const Marche& w) {
  m.champs = static_cast<int32_t>(w.champs);
  m.valeurs = w.valeurs;
  m.champsCourts = w.courts;
  m.courte = m.courte && w.courts;
}
}  // namespace

int MesurerDeuxGroupes(const unsigned char* octets, size_t disponible, MesureGroupe& a, MesureGroupe& b,
                       Places& places) {
  if (!octets) return 0;
  MesureGroupe ea, eb;
  if (!LireEnTete(octets, disponible, ea)) return 0;
  if (ea.consommes >= disponible || !LireEnTete(octets + ea.consommes, disponible - ea.consommes, eb))
    return MesurerGroupe(octets, disponible, a, &places) ? 1 : 0;
  const size_t premier = places.size();
  places.resize(premier + ea.aire + eb.aire);
  Marche wa{octets + ea.debutAire, ea.aire, places.data() + premier};
  Marche wb{octets + ea.consommes + eb.debutAire, eb.aire, places.data() + premier + ea.aire};
  // The two walks depend on nothing of each other: side by side, each
  // waits on its own length bytes while the other goes on.
  bool okA = true, okB = true;
  while (wa.pos < wa.aire && wb.pos < wb.aire) {
    okA = wa.Pas();
    okB = wb.Pas();
    if (!okA || !okB) break;
  }
  if (okA) okA = wa.Finir();
  if (!okA) {
    places.resize(premier);
    return 0;
  }
  Conclure(ea, wa);
  a = ea;
  if (okB) okB = wb.Finir();
  if (!okB) {
    places.resize(premier + static_cast<size_t>(wa.champs));
    return 1;
  }
  // Two empty areas leave the list without storage: nothing to move then.
  if (wb.champs > 0)
    std::memmove(places.data() + premier + wa.champs, places.data() + premier + ea.aire,
                 static_cast<size_t>(wb.champs) * sizeof(PlaceChamp));
  places.resize(premier + static_cast<size_t>(wa.champs + wb.champs));
  Conclure(eb, wb);
  b = eb;
  return 2;
}

char* EcrireChampsVB(const unsigned char* aire, size_t longueur, const unsigned char* sourceFin, char* p,
                     const char* destFin) {
  size_t pos = 0;
  while (pos < longueur) {
    size_t l = 0, t = 0;
    bool c = true;
    DecoderLongueur(aire + pos, longueur - pos, l, t, c);  // checked when the area was read
    std::memcpy(p, "<#F>", 4);
    p += 4;
    CopierOctets(p, destFin, aire + pos + t, sourceFin, l);
    p += l;
    pos += t + l;
  }
  return p;
}

std::unique_ptr<DataBloc> DataBloc::Lire(const unsigned char* octets, size_t disponible, size_t* consommes) {
  auto bloc = std::make_unique<DataBloc>(0);
  if (!bloc->Relire(octets, disponible, consommes)) return nullptr;
  return bloc;
}

bool DataBloc::Relire(const unsigned char* octets, size_t disponible, size_t* consommes) {
  MesureGroupe m;
  if (!MesurerGroupe(octets, disponible, m)) return false;
  Vider(m.type);
  const unsigned char* zone = octets + m.debutAire;
  if (m.champsCourts) {
    // Kept as it came when every field's length is in its shortest form (the
    // group's own length is written again anyway).
    m_Zone.assign(reinterpret_cast<const char*>(zone), m.aire);
    m_NombreChamps = m.champs;
    m_LongueurValeurs = m.valeurs;
  } else {
    // Written again in the shortest form, as the group's bytes always are.
    Reserver(static_cast<size_t>(m.champs), static_cast<size_t>(m.valeurs));
    size_t l = 0, t = 0;
    bool c = true;
    for (size_t pos = 0; pos < m.aire; pos += t + l) {
      DecoderLongueur(zone + pos, m.aire - pos, l, t, c);
      AddField(std::string_view(reinterpret_cast<const char*>(zone) + pos + t, l));
    }
  }
  if (consommes) *consommes = m.consommes;
  return true;
}

void DataBloc::Indexer() const {
  m_Index.clear();
  m_Index.reserve(static_cast<size_t>(m_NombreChamps));
  const auto* zone = reinterpret_cast<const unsigned char*>(m_Zone.data());
  size_t pos = 0;
  while (pos < m_Zone.size()) {
    size_t l = 0, t = 0;
    bool c = true;
    DecoderLongueur(zone + pos, m_Zone.size() - pos, l, t, c);
    m_Index.push_back({static_cast<uint32_t>(pos + t), static_cast<uint32_t>(l)});
    pos += t + l;
  }
}

Octets DataBloc::GetAlphaType() const {
  Octets r;
  r.push_back(static_cast<char>(m_Type >> 8));
  r.push_back(static_cast<char>(m_Type & 0xFF));
  return r;
}

void DataBloc::Reserver(size_t champs, size_t octets) { m_Zone.reserve(m_Zone.size() + octets + 5 * champs); }

bool DataBloc::AddField(std::string_view value) {
  const int64_t l = static_cast<int64_t>(value.size());
  if (l > LongueurMax || GetLongueurChamps() + 1 + NombreOctetsLongueur(l) + l > LongueurMax) return false;
  AjouterLongueur(m_Zone, l);
  // An index already built follows; else the next GetField builds it.
  if (!m_Index.empty() && m_Index.size() == static_cast<size_t>(m_NombreChamps)) m_Index.push_back({static_cast<uint32_t>(m_Zone.size()), static_cast<uint32_t>(l)});
  m_Zone.append(value);
  ++m_NombreChamps;
  m_LongueurValeurs += l;
  return true;
}

void DataBloc::AjouterBuffer(Octets& dest) const {
  dest.reserve(dest.size() + static_cast<size_t>(GetBlocLen()));
  dest.push_back(static_cast<char>(m_Type >> 8));
  dest.push_back(static_cast<char>(m_Type & 0xFF));
  AjouterLongueur(dest, GetLongueurChamps());
  dest += m_Zone;
}

void DataBloc::EcrireBuffer(char* dest) const {
  *dest++ = static_cast<char>(m_Type >> 8);
  *dest++ = static_cast<char>(m_Type & 0xFF);
  const int64_t l = GetLongueurChamps();
  const int n = NombreOctetsLongueur(l);
  if (n == 0) {
    *dest++ = static_cast<char>(l);
  } else {
    *dest++ = static_cast<char>(0x80 + n);
    for (int i = n - 1; i >= 0; --i) *dest++ = static_cast<char>((l >> (8 * i)) & 0xFF);
  }
  std::memcpy(dest, m_Zone.data(), m_Zone.size());
}

void DataBloc::Vider(uint32_t type) {
  m_Type = static_cast<uint16_t>(type);
  m_NombreChamps = 0;
  m_LongueurValeurs = 0;
  // The room of a large group is given back.
  if (m_Zone.capacity() > (size_t{1} << 20)) Octets().swap(m_Zone);
  if (m_Buffer.capacity() > (size_t{1} << 20)) Octets().swap(m_Buffer);
  m_Zone.clear();
  m_Index.clear();
  m_Buffer.clear();
}

const Octets& DataBloc::GetBuffer() {
  m_Buffer.clear();
  AjouterBuffer(m_Buffer);
  return m_Buffer;
}

void DataBloc::EcrireVB(char* p) const {
  EcrireTypeVB(m_Type, p);
  const auto* zone = reinterpret_cast<const unsigned char*>(m_Zone.data());
  char* fin = p + GetLongueurVB() - 4;
  p = EcrireChampsVB(zone, m_Zone.size(), zone + m_Zone.size(), p + 6, fin);
  std::memcpy(p, "<#F>", 4);
}

bool ParcourirZone(const void* zone, size_t taille, const std::function<void(std::unique_ptr<DataBloc>)>& traiter) {
  if (taille == 0) return true;
  if (!zone) return false;
  const auto* octets = static_cast<const unsigned char*>(zone);
  size_t pos = 0;
  while (pos < taille) {
    size_t lus = 0;
    auto bloc = DataBloc::Lire(octets + pos, taille - pos, &lus);
    if (!bloc) return false;
    // By the bytes read, not by the length the group re-encodes to.
    pos += lus;
    traiter(std::move(bloc));
  }
  return true;
}

}  // namespace orvosv
