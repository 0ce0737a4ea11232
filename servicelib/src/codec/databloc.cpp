#include "codec/databloc.h"

#include <cstring>

#include "codec/datablocarray.h"

namespace orvosv {

bool MesurerGroupe(const unsigned char* octets, size_t disponible, MesureGroupe& m, std::vector<PlaceChamp>* places) {
  if (!octets || disponible < 3) return false;
  size_t aire = 0, taille = 0;
  bool courte = true;
  if (!DecoderLongueur(octets + 2, disponible - 2, aire, taille, courte)) return false;
  const size_t debut = 2 + taille;
  if (disponible - debut < aire) return false;
  const unsigned char* zone = octets + debut;
  int32_t champs = 0;
  int64_t valeurs = 0;
  size_t pos = 0;
  while (pos < aire) {
    size_t l = 0, t = 0;
    bool c = true;
    if (!DecoderLongueur(zone + pos, aire - pos, l, t, c)) return false;
    const size_t valeur = pos + t;
    if (aire - valeur < l) return false;
    courte = courte && c;
    if (places) places->push_back({static_cast<uint32_t>(valeur), static_cast<uint32_t>(l)});
    ++champs;
    valeurs += static_cast<int64_t>(l);
    pos = valeur + l;
  }
  m.type = static_cast<uint16_t>((static_cast<unsigned>(octets[0]) << 8) | octets[1]);
  m.debutAire = debut;
  m.aire = aire;
  m.consommes = debut + aire;
  m.champs = champs;
  m.valeurs = valeurs;
  m.courte = courte;
  return true;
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
  MesureGroupe m;
  if (!MesurerGroupe(octets, disponible, m)) return nullptr;
  auto bloc = std::make_unique<DataBloc>(m.type);
  const unsigned char* zone = octets + m.debutAire;
  size_t l = 0, t = 0;
  bool c = true;
  DecoderLongueur(octets + 2, disponible - 2, l, t, c);
  // Kept as it came when every field's length is in its shortest form (the
  // group's own length is written again anyway).
  bool champsCourts = true;
  for (size_t pos = 0; pos < m.aire && champsCourts; pos += t + l) {
    DecoderLongueur(zone + pos, m.aire - pos, l, t, c);
    champsCourts = c;
  }
  if (champsCourts) {
    bloc->m_Zone.assign(reinterpret_cast<const char*>(zone), m.aire);
    bloc->m_NombreChamps = m.champs;
    bloc->m_LongueurValeurs = m.valeurs;
  } else {
    // Written again in the shortest form, as the group's bytes always are.
    bloc->Reserver(static_cast<size_t>(m.champs), static_cast<size_t>(m.valeurs));
    for (size_t pos = 0; pos < m.aire; pos += t + l) {
      DecoderLongueur(zone + pos, m.aire - pos, l, t, c);
      bloc->AddField(std::string_view(reinterpret_cast<const char*>(zone) + pos + t, l));
    }
  }
  if (consommes) *consommes = m.consommes;
  return bloc;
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
