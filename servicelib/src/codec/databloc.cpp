#include "codec/databloc.h"

#include <cstring>

#include "codec/datablocarray.h"

namespace orvosv {

std::unique_ptr<DataBloc> DataBloc::Lire(const unsigned char* octets, size_t disponible, size_t* consommes) {
  if (!octets || disponible < 3) return nullptr;
  auto bloc = std::make_unique<DataBloc>((static_cast<unsigned>(octets[0]) << 8) | octets[1]);
  DataLen dl;
  if (!DataLen::Decoder(octets + 2, disponible - 2, dl)) return nullptr;
  const size_t debut = 2 + static_cast<size_t>(dl.GetTaille());
  const size_t aire = static_cast<size_t>(dl.GetLen());
  if (disponible - debut < aire) return nullptr;
  const unsigned char* zone = octets + debut;
  // The places of the values, checked against the group's own area; the area
  // is kept as it came when every length field is in its shortest form.
  bool courtes = true;
  size_t pos = 0;
  while (pos < aire) {
    DataLen lf;
    if (!DataLen::Decoder(zone + pos, aire - pos, lf)) return nullptr;
    const size_t valeur = pos + static_cast<size_t>(lf.GetTaille());
    const size_t l = static_cast<size_t>(lf.GetLen());
    if (aire - valeur < l) return nullptr;
    courtes = courtes && lf.GetLenLen() == NombreOctetsLongueur(lf.GetLen());
    bloc->m_Champs.push_back({static_cast<uint32_t>(valeur), static_cast<uint32_t>(l)});
    bloc->m_LongueurValeurs += static_cast<int64_t>(l);
    pos = valeur + l;
  }
  if (courtes) {
    bloc->m_Zone.assign(reinterpret_cast<const char*>(zone), aire);
  } else {
    // Written again in the shortest form, as the group's bytes always are.
    std::vector<Champ> lus;
    lus.swap(bloc->m_Champs);
    bloc->m_LongueurValeurs = 0;
    for (const Champ& c : lus) bloc->AddField(std::string_view(reinterpret_cast<const char*>(zone) + c.debut, c.longueur));
  }
  if (consommes) *consommes = debut + aire;
  return bloc;
}

Octets DataBloc::GetAlphaType() const {
  Octets r;
  r.push_back(static_cast<char>(m_Type >> 8));
  r.push_back(static_cast<char>(m_Type & 0xFF));
  return r;
}

void DataBloc::Reserver(size_t champs, size_t octets) {
  m_Champs.reserve(m_Champs.size() + champs);
  m_Zone.reserve(m_Zone.size() + octets + 5 * champs);
}

bool DataBloc::AddField(std::string_view value) {
  const int64_t l = static_cast<int64_t>(value.size());
  if (l > LongueurMax || GetLongueurChamps() + 1 + NombreOctetsLongueur(l) + l > LongueurMax) return false;
  AjouterLongueur(m_Zone, l);
  m_Champs.push_back({static_cast<uint32_t>(m_Zone.size()), static_cast<uint32_t>(l)});
  m_Zone.append(value);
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
  // "%06ld" of a 16-bit value: always 6 digits.
  uint32_t v = m_Type;
  for (int i = 5; i >= 0; --i) {
    p[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  p += 6;
  const char* zone = m_Zone.data();
  for (const Champ& c : m_Champs) {
    std::memcpy(p, "<#F>", 4);
    p += 4;
    if (c.longueur) std::memcpy(p, zone + c.debut, c.longueur);
    p += c.longueur;
  }
  std::memcpy(p, "<#F>", 4);
}

Octets DataBlocArray::GetBuffer() const {
  Octets r;
  r.reserve(static_cast<size_t>(GetTotalLen()));
  for (const auto& b : m_Blocs) b->AjouterBuffer(r);
  return r;
}

int64_t DataBlocArray::GetTotalLen() const {
  int64_t t = 0;
  for (const auto& b : m_Blocs) t += b->GetBlocLen();
  return t;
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
