#include "codec/datablocarray.h"

#include <algorithm>
#include <cstring>

#include "codec/tools.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvosv {

void DataBlocArray::Add(std::unique_ptr<DataBloc> bloc) {
  if (!bloc) return;
  Groupe g;
  g.debut = m_Octets.size();
  g.premier = SansPlaces;
  g.champs = static_cast<uint32_t>(bloc->GetFieldsCount());
  g.aire = static_cast<uint32_t>(bloc->GetLongueurChamps());
  g.valeurs = static_cast<uint32_t>(bloc->GetLongueurVB() - 10 - 4 * static_cast<int64_t>(g.champs));
  g.type = bloc->GetType();
  g.entete = static_cast<uint8_t>(3 + NombreOctetsLongueur(static_cast<int64_t>(g.aire)));
  g.flux = EnPlaces;
  bloc->AjouterBuffer(m_Octets);
  m_Groupes.push_back(g);
  m_Objets.resize(m_Groupes.size());
  m_Objets.back() = std::move(bloc);
}

void DataBlocArray::AjouterTexteVB(const char* texte, int32_t longueur) {
  const size_t debut = m_Octets.size();
  MesureGroupe m;
  AjouterTexteVBEnSSV(texte, longueur, m_Octets, m);
  m_Groupes.push_back({debut, SansPlaces, static_cast<uint32_t>(m.aire), static_cast<uint32_t>(m.champs),
                       static_cast<uint32_t>(m.valeurs), m.type, static_cast<uint8_t>(m.debutAire), EnPlaces});
}

bool DataBlocArray::Placer(Groupe& g, const unsigned char* octets, size_t disponible) {
  MesureGroupe m;
  const size_t premier = m_Places.size();
  if (!MesurerGroupe(octets, disponible, m, &m_Places) || !m.courte) {
    m_Places.resize(premier);
    return false;
  }
  g.premier = premier;
  g.flux = EnPlaces;
  g.champs = static_cast<uint32_t>(m.champs);
  g.valeurs = static_cast<uint32_t>(m.valeurs);
  return true;
}

// The length field of a group's area at `octets`, `disponible` - 2 bytes
// readable there: false when it is cut short, is not in its shortest form or
// breaks the format. Group areas of about 128 or 256 bytes alike are common:
// the field is read with no branch on its size.
inline bool LireLongueurCourte(const unsigned char* octets, size_t disponible, size_t& longueur, size_t& taille) {
  if (disponible < 7) [[unlikely]] {
    bool courte = true;
    return disponible >= 3 && DecoderLongueur(octets, disponible - 2, longueur, taille, courte) && courte;
  }
  const unsigned premier = octets[0];
  uint32_t suite;
  std::memcpy(&suite, octets + 1, 4);
  suite = __builtin_bswap32(suite);
  // Below 0x80 the byte itself; else n = premier - 0x80 bytes after it,
  // big-endian (a lone 0x80 is never the shortest form). Chosen by masks,
  // which the compiler does not turn back into a branch.
  const uint64_t longue = premier >> 7;
  const uint64_t masque = 0 - longue;
  const unsigned n = static_cast<unsigned>((premier & 0x7F) & masque);
  const uint64_t l = ((static_cast<uint64_t>(suite) >> (32 - 8 * std::min(n, 4u))) & masque) | (premier & ~masque);
  const unsigned utiles = (l > 0x7F) + (l > 0xFF) + (l > 0xFFFF) + (l > 0xFFFFFF);
  if ((n != utiles) | (longue & (n == 0)) | (l > static_cast<uint64_t>(LongueurMax))) return false;
  longueur = static_cast<size_t>(l);
  taille = 1 + utiles;
  return true;
}

// Takes the groups from `pos` on, Voies groups at a time, each way walking the
// fields of its own group: the walks wait on nothing of each other, so their
// loads overlap, and a way that ends its group takes the next one at once.
// A step reads a length byte, notes it and moves past the value; a length of
// 128 or more, or a field past the area's end, has the group read again field
// by field (its places noted instead) when the way ends it.
// Stops before the first group whose lengths are not all in their shortest
// form or that breaks the format, and returns its position (or `taille`);
// the groups before it are in the list. `decalage` turns a position in the
// zone into one in m_Octets.
size_t DataBlocArray::MarcherParVoies(const unsigned char* octets, size_t taille, size_t pos, size_t decalage) {
  const size_t groupesAvant = m_Groupes.size();
  size_t suivant = pos;  // the first group no way has taken
  // What a way needs only when it ends a group: kept out of the registers.
  struct Voie {
    const unsigned char* fin = nullptr;  // end of the way's group
    size_t groupe = 0;
    size_t premier = 0;  // first length in the way's list
    size_t utilise = 0;  // lengths of the way's list in use (its size is its room)
    bool longue = false;  // a length of 128 bytes or more met: the group is read again
  } voie[Voies];
  for (int k = 0; k < Voies; ++k) voie[k].utilise = m_Longueurs[k].size();
  // Where way k goes on: its next field and where its next length goes.
  struct Prise {
    const unsigned char* p;
    unsigned char* c;  // null when there is no group to take
  };
  // The group at `suivant` into way k. None when there is none or its header
  // is not one the ways take. Out of line, and handing back by value: the
  // walk's positions never have their address taken, so they stay in registers.
  const auto prendre = [&](int k) __attribute__((noinline)) -> Prise {
    size_t aire = 0, t = 0;
    if (!LireLongueurCourte(octets + suivant + 2, taille - suivant, aire, t)) return {nullptr, nullptr};
    const size_t debutAire = suivant + 2 + t;
    if (taille - debutAire < aire) return {nullptr, nullptr};
    Longueurs& liste = m_Longueurs[k];
    Voie& v = voie[k];
    v.premier = v.utilise;
    v.groupe = m_Groupes.size();
    v.fin = octets + debutAire + aire;
    v.longue = false;
    // A field takes one byte at least. The list grows seldom: room is kept
    // from one group to the next, its size set once the walk ends.
    if (liste.size() - v.premier < aire) [[unlikely]]
      liste.resize(std::max(2 * liste.size(), v.premier + aire));
    const uint16_t type = static_cast<uint16_t>((static_cast<unsigned>(octets[suivant]) << 8) | octets[suivant + 1]);
    m_Groupes.push_back({suivant + decalage, v.premier, static_cast<uint32_t>(aire), 0, 0, type,
                         static_cast<uint8_t>(2 + t), static_cast<uint8_t>(k)});
    suivant = debutAire + aire;
    return {octets + debutAire, liste.data() + v.premier};
  };
  // Ends way k's group, walked up to `p`, its lengths noted up to `c`. False
  // when the group breaks the format or a length is not in its shortest form.
  const auto conclure = [&](int k, const unsigned char* p, const unsigned char* c) {
    Voie& v = voie[k];
    const unsigned char* const premiere = m_Longueurs[k].data() + v.premier;
    const size_t champs = static_cast<size_t>(c - premiere);
    Groupe& g = m_Groupes[v.groupe];
    if (p == v.fin && !v.longue) [[likely]] {
      g.champs = static_cast<uint32_t>(champs);
      g.valeurs = g.aire - static_cast<uint32_t>(champs);
      v.utilise = v.premier + champs;
      return true;
    }
    return Placer(g, octets + (g.debut - decalage), taille - (g.debut - decalage));
  };
  // One field of a way: its length noted, the value stepped over. A length
  // of 128 bytes or more ends the way's walk of the group at once.
#define VELORAND_PAS(k)                              \
  do {                                               \
    const unsigned l = *p##k;                        \
    if (l >= 0x80) [[unlikely]] {                    \
      voie[k].longue = true;                         \
      p##k = voie[k].fin;                            \
    } else {                                         \
      *c##k++ = static_cast<unsigned char>(l);       \
      p##k += 1 + l;                                 \
    }                                                \
  } while (false)

  // Each way's next field and length, as plain locals so that they stay in registers.
  const unsigned char *p0 = nullptr, *p1 = nullptr, *p2 = nullptr, *p3 = nullptr;
  unsigned char *c0 = nullptr, *c1 = nullptr, *c2 = nullptr, *c3 = nullptr;
  bool ouverte[Voies] = {};
#define VELORAND_PRENDRE(k)      \
  do {                           \
    const Prise r = prendre(k);  \
    p##k = r.p;                  \
    c##k = r.c;                  \
    ouverte[k] = r.c != nullptr; \
  } while (false)
  VELORAND_PRENDRE(0);
  if (ouverte[0]) VELORAND_PRENDRE(1);
  if (ouverte[1]) VELORAND_PRENDRE(2);
  if (ouverte[2]) VELORAND_PRENDRE(3);
  bool faute = false;
  if (ouverte[3]) {
    // Every way open: one field of each in turn.
    for (;;) {
#define VELORAND_VOIE(k)                        \
  if (p##k < voie[k].fin) {                     \
    VELORAND_PAS(k);                            \
  } else {                                      \
    if (!conclure(k, p##k, c##k)) [[unlikely]] { \
      faute = true;                             \
      break;                                    \
    }                                           \
    VELORAND_PRENDRE(k);                        \
    if (!ouverte[k]) [[unlikely]]               \
      break;                                    \
  }
      VELORAND_VOIE(0)
      VELORAND_VOIE(1)
      VELORAND_VOIE(2)
      VELORAND_VOIE(3)
#undef VELORAND_VOIE
    }
  }
#undef VELORAND_PRENDRE
  // The ways still open end their groups one after the other.
#define VELORAND_FINIR(k)                          \
  if (!faute && ouverte[k]) {                      \
    while (p##k < voie[k].fin) VELORAND_PAS(k);    \
    if (conclure(k, p##k, c##k))                   \
      ouverte[k] = false;                          \
    else                                           \
      faute = true;                                \
  }
  VELORAND_FINIR(0)
  VELORAND_FINIR(1)
  VELORAND_FINIR(2)
  VELORAND_FINIR(3)
#undef VELORAND_FINIR
#undef VELORAND_PAS
  if (faute) {
    // The groups from the first one not ended are left to the caller's
    // walk, which tells a fault from a length to write again.
    size_t premierOuvert = m_Groupes.size();
    for (int k = 0; k < Voies; ++k)
      if (ouverte[k] && voie[k].groupe < premierOuvert) premierOuvert = voie[k].groupe;
    if (premierOuvert < m_Groupes.size()) suivant = m_Groupes[premierOuvert].debut - decalage;
    m_Groupes.resize(std::max(premierOuvert, groupesAvant));
  }
  for (int k = 0; k < Voies; ++k) m_Longueurs[k].resize(voie[k].utilise);
  return suivant;
}

bool DataBlocArray::AjouterZone(const void* zone, size_t taille) {
  if (taille == 0) return true;
  if (!zone) return false;
  const auto* octets = static_cast<const unsigned char*>(zone);
  // The groups kept as they came are copied in one run, when the run ends.
  size_t debutSuite = 0;
  const auto copierSuite = [&](size_t fin) {
    m_Octets.append(reinterpret_cast<const char*>(octets + debutSuite), fin - debutSuite);
  };
  size_t pos = 0;
  while (pos < taille) {
    pos = MarcherParVoies(octets, taille, pos, m_Octets.size() - debutSuite);
    if (pos >= taille) break;
    // A group the ways leave: a fault, or a length to write again.
    MesureGroupe m[2];
    const size_t premier = m_Places.size();
    const int n = MesurerDeuxGroupes(octets + pos, taille - pos, m[0], m[1], m_Places);
    if (n == 0) {
      copierSuite(pos);
      return false;
    }
    if (n == 2 && !(m[0].courte && m[1].courte)) {
      // A length in a longer form than needed: the first group alone, the
      // second then read again.
      m_Places.resize(premier + static_cast<size_t>(m[0].champs));
    }
    const int pris = n == 2 && m[0].courte && m[1].courte ? 2 : 1;
    size_t premierChamp = premier;
    for (int k = 0; k < pris; ++k) {
      const MesureGroupe& g = m[k];
      if (g.courte) {
        const size_t debut = m_Octets.size() + (pos - debutSuite);
        m_Groupes.push_back({debut, premierChamp, static_cast<uint32_t>(g.aire), static_cast<uint32_t>(g.champs),
                             static_cast<uint32_t>(g.valeurs), g.type, static_cast<uint8_t>(g.debutAire), EnPlaces});
        premierChamp += static_cast<size_t>(g.champs);
      } else {
        m_Places.resize(premierChamp);
        copierSuite(pos);
        // A length in a longer form than needed: the group is written again in the shortest one.
        Add(DataBloc::Lire(octets + pos, taille - pos));
        debutSuite = pos + g.consommes;
      }
      // By the bytes read, not by the length the group re-encodes to.
      pos += g.consommes;
    }
  }
  copierSuite(pos);
  return true;
}

const DataBloc* DataBlocArray::GetAt(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_Groupes.size()) return nullptr;
  if (m_Objets.size() < m_Groupes.size()) m_Objets.resize(m_Groupes.size());
  auto& objet = m_Objets[static_cast<size_t>(i)];
  if (!objet) {
    const Groupe& g = m_Groupes[static_cast<size_t>(i)];
    objet = DataBloc::Lire(reinterpret_cast<const unsigned char*>(m_Octets.data()) + g.debut, m_Octets.size() - g.debut);
  }
  return objet.get();
}

const PlaceChamp* DataBlocArray::PlacesDe(const Groupe& g) const {
  if (g.premier == SansPlaces) {
    // Indexed at the first text asked for: an input zone is handed out as
    // bytes and never needs them.
    MesureGroupe m;
    g.flux = EnPlaces;
    g.premier = m_Places.size();
    MesurerGroupe(reinterpret_cast<const unsigned char*>(m_Octets.data()) + g.debut, m_Octets.size() - g.debut, m,
                  &m_Places);
  }
  return m_Places.data() + g.premier;
}

namespace {
// "<#F>" as one 32-bit word, to be merged into a block of bytes.
const uint32_t Marque = [] {
  uint32_t m;
  std::memcpy(&m, "<#F>", 4);
  return m;
}();

#if defined(__x86_64__)
// The whole text of `n` bytes and its NUL, each value moved by one masked
// load and store of exactly its bytes: nothing is read or written past it,
// so the last fields need no separate path.
ORVOSV_LARGES void EcrireTexteMasque(char* buffer, int64_t n, uint16_t type, const char* aire,
                                     const PlaceChamp* place, const PlaceChamp* dernier) {
  // Four bytes each: the seventh is the first marker's (a text has 10 bytes at least).
  std::memcpy(buffer, TroisChiffres[type / 1000u].data(), 4);
  std::memcpy(buffer + 3, TroisChiffres[type % 1000u].data(), 4);
  char* p = buffer + 6;
  for (; place < dernier; ++place) {
    std::memcpy(p, "<#F>", 4);
    const uint32_t l = place->longueur;
    if (l <= 64) {
      const __mmask64 k = _bzhi_u64(~uint64_t{0}, l);
      _mm512_mask_storeu_epi8(p + 4, k, _mm512_maskz_loadu_epi8(k, aire + place->debut));
    } else {
      std::memcpy(p + 4, aire + place->debut, l);
    }
    p += 4 + l;
  }
  std::memcpy(p, "<#F>", 4);
  buffer[n] = '\0';
}

// The same from the lengths of a group of short values, `s` at its first
// length byte. A value and its marker move together: the four bytes before
// the value (its length byte and the three before it, the group's header at
// least) are read with it and the marker put in their place.
ORVOSV_LARGES void EcrireTexteCourtMasque(char* buffer, int64_t n, uint16_t type, const char* s,
                                          const unsigned char* l, const unsigned char* fin) {
  std::memcpy(buffer, TroisChiffres[type / 1000u].data(), 4);
  std::memcpy(buffer + 3, TroisChiffres[type % 1000u].data(), 4);
  char* p = buffer + 6;
  const __m512i marque = _mm512_set1_epi32(static_cast<int>(Marque));
  for (; l < fin; ++l) {
    const uint32_t longueur = *l;
    if (longueur <= 60) {
      const __mmask64 k = _bzhi_u64(~uint64_t{0}, longueur + 4);
      _mm512_mask_storeu_epi8(p, k, _mm512_mask_mov_epi32(_mm512_maskz_loadu_epi8(k, s - 3), 1, marque));
    } else {
      std::memcpy(p, "<#F>", 4);
      std::memcpy(p + 4, s + 1, longueur);
    }
    p += 4 + longueur;
    s += 1 + longueur;
  }
  std::memcpy(p, "<#F>", 4);
  buffer[n] = '\0';
}
#else
void EcrireTexteMasque(char*, int64_t, uint16_t, const char*, const PlaceChamp*, const PlaceChamp*) {}
void EcrireTexteCourtMasque(char*, int64_t, uint16_t, const char*, const unsigned char*, const unsigned char*) {}
#endif

// A short value and its marker as 48 bytes at `p`, read from its length byte
// `s` on: the three bytes before it and its length byte give way to the marker.
inline void Bloc48(char* p, const char* s) {
#if defined(__SSE2__)
  const auto lire = [](const char* a) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a)); };
  const __m128i marque = _mm_cvtsi32_si128(static_cast<int>(Marque));
  const __m128i tete = _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(lire(s - 3)), _mm_castsi128_ps(marque)));
  const __m128i milieu = lire(s + 13), queue = lire(s + 29);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), tete);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), milieu);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), queue);
#else
  std::memcpy(p, s - 3, 48);
  std::memcpy(p, "<#F>", 4);
#endif
}

// The portable form of EcrireTexteCourtMasque: `sourceDebut` and `sourceFin`
// bound the bytes that may be read. A value of at most 44 bytes moves with
// its marker as one 48-byte block. The text's last 48 bytes, where such a
// block would pass its end, are made first in a local copy, from the last
// field back, each value as the 48 bytes that end it (those before it are
// written again by the field before), and go back whole once the other fields
// are written: fixed-size moves only, nothing written past the text, and the
// copy read back long after it was written (bytes read just after being
// written in pieces stall the processor).
__attribute__((noinline)) void EcrireTexteCourt(char* buffer, int64_t n, uint16_t type, const char* s,
                                                const unsigned char* l, const unsigned char* fin,
                                                const char* sourceDebut, const char* sourceFin) {
  constexpr int64_t Bloc = 48;
  EcrireTypeVB(type, buffer);
  char* p = buffer + 6;
  // The area: a byte a length, then the values.
  const char* const finAire = s + (n - 10 - 3 * (fin - l));
  if (n - 6 < Bloc || sourceFin - finAire < Bloc - 4 || s - sourceDebut < Bloc) [[unlikely]] {
    // A short text, or a group at an end of the zone: exact moves.
    for (; l < fin; ++l) {
      std::memcpy(p, "<#F>", 4);
      CopierOctets(p + 4, s + 1, *l);
      p += 4 + *l;
      s += 1 + *l;
    }
    std::memcpy(p, "<#F>", 4);
    buffer[n] = '\0';
    return;
  }
  // copie + Avant holds the text from debutCopie on; below it, room for the
  // marker and last bytes of the field that holds debutCopie (its marker up
  // to 4 + 127 bytes before).
  const int64_t debutCopie = n - Bloc;
  constexpr int64_t Avant = 136;
  char copie[Avant + Bloc];
  // The text's byte at offset t, in the copy.
  const auto dans = [&](int64_t t) { return copie + Avant + (t - debutCopie); };
  std::memcpy(dans(n - 4), "<#F>", 4);
  // From the closing marker back to the last field that starts at or before
  // debutCopie: it and those before it are then written in place.
  const unsigned char* dernier = fin;
  int64_t e = n - 4;  // the end of the field taken, in the text
  const char* se = finAire;  // and in the area
  do {
    --dernier;
    const int64_t longueur = *dernier;
    std::memcpy(dans(e - Bloc), se - Bloc, Bloc);
    // Only a field that starts 48 bytes or more before the end has a longer
    // value, and only its last 48 bytes are among the text's last 48.
    e -= 4 + longueur;
    std::memcpy(dans(e), "<#F>", 4);
    se -= 1 + longueur;
  } while (e > debutCopie);
  for (; l <= dernier; ++l) {
    const size_t longueur = *l;
    Bloc48(p, s);
    if (longueur > Bloc - 4) [[unlikely]]
      CopierOctets(p + Bloc, s + Bloc - 3, longueur - (Bloc - 4));
    p += 4 + longueur;
    s += 1 + longueur;
  }
  std::memcpy(buffer + debutCopie, copie + Avant, Bloc);
  buffer[n] = '\0';
}
}  // namespace

int32_t DataBlocArray::EcrireBufferVB(int32_t i, char* buffer, int32_t taille) const {
  const Groupe& g = m_Groupes.at(static_cast<size_t>(i));
  if (taille < 6) return -2;
  const int64_t n = 10 + 4 * static_cast<int64_t>(g.champs) + g.valeurs;
  if (n > taille) return -2;
  if (g.flux < EnPlaces) [[likely]] {
    const char* aire = m_Octets.data() + g.debut + g.entete;
    const unsigned char* l = m_Longueurs[g.flux].data() + g.premier;
    if (InstructionsLarges()) {
      // The masked loads wait on each miss of the cache: the bytes of the
      // groups that follow, the next text a caller usually asks for, are
      // asked for ahead.
      const char* suite = aire + g.aire;
      for (int k = 4; k < 9; ++k) __builtin_prefetch(suite + 64 * k);
      EcrireTexteCourtMasque(buffer, n, g.type, aire, l, l + g.champs);
    } else
      EcrireTexteCourt(buffer, n, g.type, aire, l, l + g.champs, m_Octets.data(), m_Octets.data() + m_Octets.size());
  } else {
    EcrireParPlaces(g, buffer, n);
  }
  return static_cast<int32_t>(n);
}

void DataBlocArray::EcrireParPlaces(const Groupe& g, char* buffer, int64_t n) const {
  const PlaceChamp* place = PlacesDe(g);
  const char* aire = m_Octets.data() + g.debut + g.entete;
  if (InstructionsLarges()) {
    EcrireTexteMasque(buffer, n, g.type, aire, place, place + g.champs);
    return;
  }
  EcrireTypeVB(g.type, buffer);
  const char* sourceFin = m_Octets.data() + m_Octets.size();
  // From the places kept: no walk of the length fields. A short value moves
  // as one 64-byte block while the block stays inside the text; the last
  // fields (fewer than 72 bytes of text) go through a local buffer, so that
  // nothing is written past the text.
  constexpr int64_t Bloc = 64;
  constexpr int64_t Fin = Bloc + 8;
  char* p = buffer + 6;
  const char* limite = buffer + n - Fin;
  const PlaceChamp* dernier = place + g.champs;
  for (; place < dernier && p <= limite; ++place) {
    std::memcpy(p, "<#F>", 4);
    CopierOctets(p + 4, buffer + n, aire + place->debut, sourceFin, place->longueur);
    p += 4 + place->longueur;
  }
  char reste[Fin + Bloc + 4];
  char* q = reste;
  for (; place < dernier; ++place) {
    std::memcpy(q, "<#F>", 4);
    CopierOctets(q + 4, reste + sizeof reste, aire + place->debut, sourceFin, place->longueur);
    q += 4 + place->longueur;
  }
  std::memcpy(q, "<#F>", 4);
  q += 4;
  CopierOctets(p, reste, static_cast<size_t>(q - reste));
  buffer[n] = '\0';
}

void DataBlocArray::RemoveAll() {
  m_Octets.clear();
  for (Longueurs& l : m_Longueurs) l.clear();
  m_Places.clear();
  m_Groupes.clear();
  m_Objets.clear();
}

}  // namespace orvosv
