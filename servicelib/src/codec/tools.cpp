#include "codec/tools.h"

#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvosv {

namespace {
constexpr std::string_view Marqueur = "<#F>";

// The markers closing the fields of a text: their offsets from the text's
// 11th byte. Kept from call to call: no allocation once it has grown.
struct Marques {
  std::vector<uint32_t> positions;
  size_t nombre = 0;
  uint32_t operator[](size_t i) const { return positions[i]; }
  uint32_t derniere() const { return positions[nombre - 1]; }
};

// Bits set in a mask (no popcount instruction on every x86-64).
inline int CompterBits(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// Bit i set where "<#F>" starts at d + i, for the 64 bytes at d (67 readable).
#if defined(__SSE2__)
inline uint64_t MasqueMarques(const char* d) {
  uint64_t masque = 0;
  for (int bloc = 0; bloc < 4; ++bloc) {
    const char* b = d + 16 * bloc;
    const auto charger = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k)); };
    const __m128i egal = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(charger(0), _mm_set1_epi8('<')), _mm_cmpeq_epi8(charger(1), _mm_set1_epi8('#'))),
        _mm_and_si128(_mm_cmpeq_epi8(charger(2), _mm_set1_epi8('F')), _mm_cmpeq_epi8(charger(3), _mm_set1_epi8('>'))));
    masque |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(egal))) << (16 * bloc);
  }
  return masque;
}
// Whether the 64 bytes at d hold a '<': in long values most blocks hold
// none, and one compare per 16 bytes then skips the whole search.
inline bool AChevron(const char* d) {
  const __m128i chevron = _mm_set1_epi8('<');
  const auto egal = [&](int k) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k)), chevron);
  };
  return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(egal(0), egal(16)), _mm_or_si128(egal(32), egal(48)))) != 0;
}
#else
inline uint64_t MasqueMarques(const char* d) {
  uint64_t masque = 0;
  for (int i = 0; i < 64; ++i)
    if (std::memcmp(d + i, "<#F>", 4) == 0) masque |= uint64_t{1} << i;
  return masque;
}
inline bool AChevron(const char* d) { return std::memchr(d, '<', 64) != nullptr; }
#endif

// Every "<#F>" in the `n` bytes at `d`. The marker cannot overlap itself, so
// every occurrence is one that a search from the end of the previous one finds.
void ChercherMarques(const char* d, size_t n, Marques& m) {
  // Room for a marker every 4 bytes, and 8 more for the unrolled writes below.
  if (m.positions.size() < n / 4 + 72) m.positions.resize(n / 4 + 72);
  uint32_t* sortie = m.positions.data();
  size_t nombre = 0;
  size_t i = 0;
  // The positions of a block's markers, written without a branch per marker
  // (the count is known from the mask).
  const auto ecrire = [&](uint64_t masque, size_t base) {
    const size_t suivant = nombre + static_cast<size_t>(CompterBits(masque));
    for (int k = 0; k < 4; ++k) {
      sortie[nombre + k] = static_cast<uint32_t>(base) + static_cast<uint32_t>(masque ? __builtin_ctzll(masque) : 0);
      masque &= masque - 1;
    }
    for (size_t k = nombre + 4; masque; ++k) {
      sortie[k] = static_cast<uint32_t>(base) + static_cast<uint32_t>(__builtin_ctzll(masque));
      masque &= masque - 1;
    }
    nombre = suivant;
  };
  for (; i + 67 <= n; i += 64)
    if (AChevron(d + i)) ecrire(MasqueMarques(d + i), i);
  if (i < n) {
    // The last bytes (at most 66, so no marker starts past the 64th) in a
    // block of zeros, which hold no marker.
    char fin[67] = {};
    CopierOctets(fin, d + i, n - i);
    ecrire(MasqueMarques(fin), i);
  }
  m.nombre = nombre;
}

// Whether a BufferVB text holds fields: the first marker must stand at
// offset 6, within the text's first NUL.
inline bool TexteAChamps(const char* texte, int32_t longueur) {
  if (longueur <= 10 || std::memcmp(texte + 6, "<#F>", 4) != 0) return false;
  bool nul = false;
  for (int i = 0; i < 6; ++i) nul = nul || texte[i] == '\0';
  return !nul;
}

// The markers of a BufferVB text; none when the text holds no field.
const Marques& TrouverMarques(const char* texte, int32_t longueur) {
  thread_local Marques marques;
  marques.nombre = 0;
  if (!TexteAChamps(texte, longueur)) return marques;
  // Bytes after the last marker are not a field.
  ChercherMarques(texte + 10, static_cast<size_t>(longueur) - 10, marques);
  return marques;
}
}  // namespace

uint16_t LireTypeVB(const char* texte) {
  const char* p = texte;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negatif = false;
  if (*p == '+' || *p == '-') negatif = (*p++ == '-');
  uint32_t v = 0;  // only the low 16 bits matter, so wrapping is harmless
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  if (negatif) v = 0u - v;
  return static_cast<uint16_t>(v);
}

std::unique_ptr<DataBloc> LireBufferVB(const char* texte, int32_t longueur) {
  auto bloc = std::make_unique<DataBloc>(LireTypeVB(texte));
  const Marques& marques = TrouverMarques(texte, longueur);
  if (marques.nombre == 0) return bloc;
  const char* champs = texte + 10;
  bloc->Reserver(marques.nombre, marques.derniere() - 4 * (marques.nombre - 1));
  size_t curseur = 0;
  for (size_t i = 0; i < marques.nombre; ++i) {
    const size_t m = marques[i];
    bloc->AddField(std::string_view(champs + curseur, m - curseur));
    curseur = m + Marqueur.size();
  }
  return bloc;
}

// The group of a text of at most TexteCourt bytes, in one pass over the
// text: each marker found is written out at once, its value moved as one
// 64-byte block. Every value then has fewer than 65536 bytes, so its length
// takes fewer bytes than its marker and the field area fits in the text's
// size: the area is written after a header of the largest length field that
// size may need, and moved down once when its own length takes fewer bytes.
constexpr size_t TexteCourt = 4096;

void AjouterTexteCourtEnSSV(const char* texte, size_t n, Octets& dest, MesureGroupe& m) {
  const char* d = texte + 10;  // the fields, after the first marker
  n -= 10;
  // The text's last bytes in a block of zeros, which hold no marker: the
  // blocks and values near the end are read from there, never past the text.
  constexpr size_t Queue = 128;
  const size_t debutQueue = n > Queue ? n - Queue : 0;
  alignas(16) char queue[Queue + 80] = {};
  CopierOctets(queue, d + debutQueue, n - debutQueue);
  const auto source = [&](size_t c) { return c + 64 <= n ? d + c : queue + (c - debutQueue); };

  const int enTetePrevu = NombreOctetsLongueur(static_cast<int64_t>(n));
  const size_t debut = dest.size();
  dest.resize(debut + 3 + static_cast<size_t>(enTetePrevu) + n + 64);
  char* const aire = dest.data() + debut + 3 + enTetePrevu;
  char* p = aire;
  size_t champs = 0;
  int64_t valeurs = 0;
  size_t curseur = 0;
  for (size_t i = 0; i < n; i += 64) {
    uint64_t masque = MasqueMarques(i + 67 <= n ? d + i : queue + (i - debutQueue));
    while (masque) {
      const size_t f = i + static_cast<size_t>(__builtin_ctzll(masque));
      masque &= masque - 1;
      const size_t l = f - curseur;
      if (l < 128) {
        *p++ = static_cast<char>(l);
      } else {
        const int k = NombreOctetsLongueur(static_cast<int64_t>(l));
        *p++ = static_cast<char>(0x80 + k);
        for (int j = k - 1; j >= 0; --j) *p++ = static_cast<char>((l >> (8 * j)) & 0xFF);
      }
      if (l <= 64)
        std::memcpy(p, source(curseur), 64);
      else
        std::memcpy(p, d + curseur, l);
      p += l;
      ++champs;
      valeurs += static_cast<int64_t>(l);
      curseur = f + 4;
    }
  }
  const size_t taille = static_cast<size_t>(p - aire);
  const int enTete = NombreOctetsLongueur(static_cast<int64_t>(taille));
  char* h = dest.data() + debut;
  if (enTete < enTetePrevu) std::memmove(h + 3 + enTete, aire, taille);
  h[0] = static_cast<char>(m.type >> 8);
  h[1] = static_cast<char>(m.type & 0xFF);
  if (enTete == 0) {
    h[2] = static_cast<char>(taille);
  } else {
    h[2] = static_cast<char>(0x80 + enTete);
    for (int j = enTete - 1, k = 3; j >= 0; --j, ++k) h[k] = static_cast<char>((taille >> (8 * j)) & 0xFF);
  }
  m.aire = taille;
  m.debutAire = 3 + static_cast<size_t>(enTete);
  m.consommes = m.debutAire + taille;
  m.champs = static_cast<int32_t>(champs);
  m.valeurs = valeurs;
  dest.resize(debut + m.consommes);
}

void AjouterTexteVBEnSSV(const char* texte, int32_t longueur, Octets& dest, MesureGroupe& m) {
  m = MesureGroupe{};
  m.type = LireTypeVB(texte);
  if (TexteAChamps(texte, longueur) && static_cast<size_t>(longueur) - 10 <= TexteCourt) {
    AjouterTexteCourtEnSSV(texte, static_cast<size_t>(longueur), dest, m);
    return;
  }
  const Marques& marques = TrouverMarques(texte, longueur);
  // The field area's size first, so that the group is written once: the
  // values, a length byte each, and the bytes of the longer lengths.
  size_t aire = 0;
  if (marques.nombre > 0) {
    aire = marques.derniere() - 4 * (marques.nombre - 1) + marques.nombre;
    size_t curseur = 0;
    for (size_t i = 0; i < marques.nombre; ++i) {
      aire += static_cast<size_t>(NombreOctetsLongueur(static_cast<int64_t>(marques[i] - curseur)));
      curseur = marques[i] + Marqueur.size();
    }
  }
  size_t curseur = 0;
  m.aire = aire;
  m.debutAire = 3 + static_cast<size_t>(NombreOctetsLongueur(static_cast<int64_t>(aire)));
  m.consommes = m.debutAire + aire;
  m.champs = static_cast<int32_t>(marques.nombre);
  m.valeurs = static_cast<int64_t>(aire);
  const size_t debut = dest.size();
  const char* champs = texte + 10;
  // A large group: appended value by value, no byte written twice.
  dest.reserve(debut + m.consommes);
  dest.push_back(static_cast<char>(m.type >> 8));
  dest.push_back(static_cast<char>(m.type & 0xFF));
  AjouterLongueur(dest, static_cast<int64_t>(aire));
  curseur = 0;
  for (size_t i = 0; i < marques.nombre; ++i) {
    const size_t f = marques[i];
    const size_t l = f - curseur;
    AjouterLongueur(dest, static_cast<int64_t>(l));
    m.valeurs -= 1 + NombreOctetsLongueur(static_cast<int64_t>(l));
    dest.append(champs + curseur, l);
    curseur = f + Marqueur.size();
  }
}

Octets BufferVB(const DataBloc& bloc) {
  Octets r(static_cast<size_t>(bloc.GetLongueurVB()), '\0');
  bloc.EcrireVB(r.data());
  return r;
}

int32_t EcrireBufferVB(const DataBloc& bloc, char* buffer, int32_t taille) {
  if (taille < 6) return -2;
  const int64_t n = bloc.GetLongueurVB();
  if (n > taille) return -2;
  bloc.EcrireVB(buffer);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

}  // namespace orvosv
