#include "codec/datablocarray.h"

#include <cstring>

#include "codec/tools.h"

namespace orvosv {

void DataBlocArray::Add(std::unique_ptr<DataBloc> bloc) {
  if (!bloc) return;
  Groupe g;
  g.debut = m_Octets.size();
  g.champs = static_cast<uint32_t>(bloc->GetFieldsCount());
  g.type = bloc->GetType();
  g.aire = static_cast<size_t>(bloc->GetLongueurChamps());
  g.valeurs = bloc->GetLongueurVB() - 10 - 4 * static_cast<int64_t>(g.champs);
  g.debutAire = g.debut + 3 + static_cast<size_t>(NombreOctetsLongueur(bloc->GetLongueurChamps()));
  g.premierChamp = m_Champs.size();
  bloc->AjouterBuffer(m_Octets);
  MesureGroupe m;
  MesurerGroupe(reinterpret_cast<const unsigned char*>(m_Octets.data()) + g.debut, m_Octets.size() - g.debut, m,
                &m_Champs);
  m_Groupes.push_back(g);
  m_Objets.resize(m_Groupes.size());
  m_Objets.back() = std::move(bloc);
}

void DataBlocArray::AjouterTexteVB(const char* texte, int32_t longueur) {
  const size_t debut = m_Octets.size();
  const size_t premier = m_Champs.size();
  MesureGroupe m;
  AjouterTexteVBEnSSV(texte, longueur, m_Octets, m, &m_Champs);
  m_Groupes.push_back(
      {debut, static_cast<uint32_t>(m.champs), m.type, m.valeurs, debut + m.debutAire, m.aire, premier});
}

bool DataBlocArray::AjouterZone(const void* zone, size_t taille) {
  if (taille == 0) return true;
  if (!zone) return false;
  const auto* octets = static_cast<const unsigned char*>(zone);
  size_t pos = 0;
  while (pos < taille) {
    MesureGroupe m;
    const size_t premier = m_Champs.size();
    if (!MesurerGroupe(octets + pos, taille - pos, m, &m_Champs)) {
      m_Champs.resize(premier);
      return false;
    }
    if (m.courte) {
      const size_t debut = m_Octets.size();
      m_Octets.append(reinterpret_cast<const char*>(octets + pos), m.consommes);
      m_Groupes.push_back(
          {debut, static_cast<uint32_t>(m.champs), m.type, m.valeurs, debut + m.debutAire, m.aire, premier});
    } else {
      m_Champs.resize(premier);
      // A length in a longer form than needed: the group is written again in the shortest one.
      Add(DataBloc::Lire(octets + pos, taille - pos));
    }
    // By the bytes read, not by the length the group re-encodes to.
    pos += m.consommes;
  }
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

int32_t DataBlocArray::EcrireBufferVB(int32_t i, char* buffer, int32_t taille) const {
  const Groupe& g = m_Groupes.at(static_cast<size_t>(i));
  if (taille < 6) return -2;
  const int64_t n = 10 + 4 * static_cast<int64_t>(g.champs) + g.valeurs;
  if (n > taille) return -2;
  EcrireTypeVB(g.type, buffer);
  const char* aire = m_Octets.data() + g.debutAire;
  const char* sourceFin = m_Octets.data() + m_Octets.size();
  const char* destFin = buffer + n - 4;
  char* p = buffer + 6;
  // From the places kept: no walk of the length fields, each value moved on its own.
  const PlaceChamp* place = m_Champs.data() + g.premierChamp;
  for (uint32_t k = 0; k < g.champs; ++k, ++place) {
    std::memcpy(p, "<#F>", 4);
    p += 4;
    CopierOctets(p, destFin, aire + place->debut, sourceFin, place->longueur);
    p += place->longueur;
  }
  std::memcpy(p, "<#F>", 4);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

void DataBlocArray::RemoveAll() {
  m_Octets.clear();
  m_Champs.clear();
  m_Groupes.clear();
  m_Objets.clear();
}

}  // namespace orvosv
