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
  g.premierChamp = SansPlaces;
  g.champs = static_cast<uint32_t>(bloc->GetFieldsCount());
  g.aire = static_cast<uint32_t>(bloc->GetLongueurChamps());
  g.valeurs = static_cast<uint32_t>(bloc->GetLongueurVB() - 10 - 4 * static_cast<int64_t>(g.champs));
  g.recul = 0;
  g.type = bloc->GetType();
  g.flux = 0;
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
                       static_cast<uint32_t>(m.valeurs), 0, m.type, 0});
}

// Takes the groups from `pos` on, Voies groups at a time, each way walking the
// fields of its own group: the walks wait on nothing of each other, so their
// loads overlap, and a way that ends its group takes the next one at once.
// Stops before the first group whose lengths are not all in their shortest
// form or that breaks the format, and returns its position (or `taille`);
// the groups before it are in the list. `decalage` turns a position in the
// zone into one in m_Octets.
size_t DataBlocArray::MarcherParVoies(const unsigned char* octets, size_t taille, size_t pos, size_t decalage) {
  // Places count from `pos`, in 32 bits.
  if (taille - pos > UINT32_MAX) return pos;
  const size_t groupesAvant = m_Groupes.size();
  size_t suivant = pos;  // the first group no way has taken
  // What a way needs only when it ends a group: kept out of the registers.
  struct Suivi {
    size_t fin = 0;  // end of the way's group, from `pos`
    size_t groupe = 0;
    size_t debutGroupe = 0;
    size_t premier = 0;   // first place in the way's list
    size_t utilise = 0;   // places of the way's list in use (its size is its room)
    size_t longueurs = 0;  // bytes of the length fields past their first
  } suivi[Voies];
  for (int k = 0; k < Voies; ++k) suivi[k].utilise = m_Champs[k].size();
  // Where way k goes on: its next field (from `pos`) and where its next place goes.
  struct Prise {
    size_t p;
    PlaceChamp* c;  // null when there is no group to take
  };
  // The group at `suivant` into way k. None when there is none or its header
  // is not one the ways take. Out of line, and handing back by value: the
  // walk's positions never have their address taken, so they stay in registers.
  const auto prendre = [&](int k) __attribute__((noinline)) -> Prise {
    if (taille - suivant < 3) return {0, nullptr};
    size_t aire = 0, t = 0;
    bool courte = true;
    if (!DecoderLongueur(octets + suivant + 2, taille - suivant - 2, aire, t, courte) || !courte) return {0, nullptr};
    const size_t debutAire = suivant + 2 + t;
    if (taille - debutAire < aire) return {0, nullptr};
    Places& liste = m_Champs[k];
    Suivi& s = suivi[k];
    s.premier = s.utilise;
    s.groupe = m_Groupes.size();
    s.debutGroupe = suivant;
    s.longueurs = 0;
    s.fin = debutAire + aire - pos;
    // A field takes one byte at least. The list grows seldom: room is kept
    // from one group to the next, its size set once the walk ends.
    if (liste.size() - s.premier < aire) [[unlikely]]
      liste.resize(std::max(2 * liste.size(), s.premier + aire));
    const uint16_t type = static_cast<uint16_t>((static_cast<unsigned>(octets[suivant]) << 8) | octets[suivant + 1]);
    m_Groupes.push_back({suivant + decalage, s.premier, static_cast<uint32_t>(aire), 0, 0,
                         static_cast<uint32_t>(debutAire - pos), type, static_cast<uint8_t>(k)});
    suivant = debutAire + aire;
    return {debutAire - pos, liste.data() + s.premier};
  };
  // Ends way k's group, its places written up to `c`.
  const auto conclure = [&](int k, const PlaceChamp* c) {
    Suivi& s = suivi[k];
    const size_t champs = static_cast<size_t>(c - m_Champs[k].data()) - s.premier;
    Groupe& g = m_Groupes[s.groupe];
    g.champs = static_cast<uint32_t>(champs);
    g.valeurs = static_cast<uint32_t>(g.aire - champs - s.longueurs);
    s.utilise = s.premier + champs;
  };
  // One field of a way at `p` (below `f`, both from `pos`), its place written
  // at `c`. False when it breaks the format or its length is not in the
  // shortest form.
  const unsigned char* const z = octets + pos;
  const auto pas = [z, &suivi](int k, size_t& p, size_t f, PlaceChamp*& c) __attribute__((always_inline)) {
    size_t l = z[p];
    size_t valeur = p + 1;
    if (l >= 0x80) [[unlikely]] {
      size_t t = 0;
      bool courte = true;
      if (!DecoderLongueur(z + p, f - p, l, t, courte) || !courte) return false;
      valeur = p + t;
      suivi[k].longueurs += t - 1;
    }
    if (f - valeur < l) [[unlikely]]
      return false;
    *c++ = {static_cast<uint32_t>(valeur), static_cast<uint32_t>(l)};
    p = valeur + l;
    return true;
  };

  // Each way's next field and place, as plain locals so that they stay in registers.
  size_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  PlaceChamp *c0 = nullptr, *c1 = nullptr, *c2 = nullptr, *c3 = nullptr;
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
#define VELORAND_VOIE(k)                                         \
  if (p##k < suivi[k].fin) {                                     \
    if (!pas(k, p##k, suivi[k].fin, c##k)) [[unlikely]] {        \
      faute = true;                                              \
      break;                                                     \
    }                                                            \
  } else {                                                       \
    conclure(k, c##k);                                           \
    VELORAND_PRENDRE(k);                                         \
    if (!ouverte[k]) [[unlikely]]                                \
      break;                                                     \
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
  const auto finir = [&](int k, size_t& p, PlaceChamp*& c) {
    if (faute || !ouverte[k]) return;
    while (p < suivi[k].fin)
      if (!pas(k, p, suivi[k].fin, c)) {
        faute = true;
        return;
      }
    conclure(k, c);
    ouverte[k] = false;
  };
  finir(0, p0, c0);
  finir(1, p1, c1);
  finir(2, p2, c2);
  finir(3, p3, c3);
  if (faute) {
    // The groups from the first one not ended are left to the caller's
    // walk, which tells a fault from a length to write again.
    size_t premierOuvert = m_Groupes.size();
    for (int k = 0; k < Voies; ++k) {
      if (!ouverte[k]) continue;
      suivi[k].utilise = suivi[k].premier;
      if (suivi[k].groupe < premierOuvert) {
        premierOuvert = suivi[k].groupe;
        suivant = suivi[k].debutGroupe;
      }
    }
    m_Groupes.resize(std::max(premierOuvert, groupesAvant));
  }
  for (int k = 0; k < Voies; ++k) m_Champs[k].resize(suivi[k].utilise);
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
  Places& champs = m_Champs[0];
  while (pos < taille) {
    pos = MarcherParVoies(octets, taille, pos, m_Octets.size() - debutSuite);
    if (pos >= taille) break;
    // A group the ways leave: a fault, or a length to write again.
    MesureGroupe m[2];
    const size_t premier = champs.size();
    const int n = MesurerDeuxGroupes(octets + pos, taille - pos, m[0], m[1], champs);
    if (n == 0) {
      copierSuite(pos);
      return false;
    }
    if (n == 2 && !(m[0].courte && m[1].courte)) {
      // A length in a longer form than needed: the first group alone, the
      // second then read again.
      champs.resize(premier + static_cast<size_t>(m[0].champs));
    }
    const int pris = n == 2 && m[0].courte && m[1].courte ? 2 : 1;
    size_t premierChamp = premier;
    for (int k = 0; k < pris; ++k) {
      const MesureGroupe& g = m[k];
      if (g.courte) {
        const size_t debut = m_Octets.size() + (pos - debutSuite);
        m_Groupes.push_back({debut, premierChamp, static_cast<uint32_t>(g.aire), static_cast<uint32_t>(g.champs),
                             static_cast<uint32_t>(g.valeurs), 0, g.type, 0});
        premierChamp += static_cast<size_t>(g.champs);
      } else {
        champs.resize(premierChamp);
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
  if (g.premierChamp == SansPlaces) {
    // Indexed at the first text asked for: an input zone is handed out as
    // bytes and never needs them.
    MesureGroupe m;
    g.flux = 0;
    g.recul = 0;
    g.premierChamp = m_Champs[0].size();
    MesurerGroupe(reinterpret_cast<const unsigned char*>(m_Octets.data()) + g.debut, m_Octets.size() - g.debut, m,
                  &m_Champs[0]);
  }
  return m_Champs[g.flux].data() + g.premierChamp;
}

namespace {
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
#else
void EcrireTexteMasque(char*, int64_t, uint16_t, const char*, const PlaceChamp*, const PlaceChamp*) {}
#endif
}  // namespace

int32_t DataBlocArray::EcrireBufferVB(int32_t i, char* buffer, int32_t taille) const {
  const Groupe& g = m_Groupes.at(static_cast<size_t>(i));
  if (taille < 6) return -2;
  const int64_t n = 10 + 4 * static_cast<int64_t>(g.champs) + g.valeurs;
  if (n > taille) return -2;
  const PlaceChamp* place = PlacesDe(g);
  const char* aire = m_Octets.data() + DebutAire(g) - g.recul;
  if (InstructionsLarges()) {
    EcrireTexteMasque(buffer, n, g.type, aire, place, place + g.champs);
    return static_cast<int32_t>(n);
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
  return static_cast<int32_t>(n);
}

void DataBlocArray::RemoveAll() {
  m_Octets.clear();
  for (Places& p : m_Champs) p.clear();
  m_Groupes.clear();
  m_Objets.clear();
}

}  // namespace orvosv
