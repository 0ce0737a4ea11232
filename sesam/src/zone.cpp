#include "zone.h"

#include "codec/databloc.h"

namespace sesam {

const std::string& Groupe::champ(std::size_t i) const {
  static const std::string vide;
  return i < champs.size() ? champs[i] : vide;
}

std::string encoderGroupe(const Groupe& g) {
  orvosv::DataBloc bloc(g.type);
  for (const auto& c : g.champs) bloc.AddField(c);
  std::string out;
  bloc.AjouterBuffer(out);
  return out;
}

std::string encoderZone(const std::vector<Groupe>& groupes) {
  // One group object for all, each group's bytes appended where they go.
  std::string out;
  orvosv::DataBloc bloc(0);
  for (const auto& g : groupes) {
    bloc.Vider(g.type);
    for (const auto& c : g.champs) bloc.AddField(c);
    bloc.AjouterBuffer(out);
  }
  return out;
}

bool decoderZone(const void* donnees, std::size_t taille, std::vector<Groupe>& groupes) {
  if (taille == 0) return true;
  if (!donnees) return false;
  // Each group's fields are copied from the zone's bytes as the codec places
  // them: no group object is built and dropped on the way.
  const auto* octets = static_cast<const unsigned char*>(donnees);
  orvosv::Places places;
  std::size_t pos = 0;
  while (pos < taille) {
    orvosv::MesureGroupe m;
    places.clear();
    if (!orvosv::MesurerGroupe(octets + pos, taille - pos, m, &places)) return false;
    const char* aire = reinterpret_cast<const char*>(octets + pos + m.debutAire);
    Groupe& g = groupes.emplace_back();
    g.type = m.type;
    g.champs.reserve(places.size());
    for (const auto& p : places) g.champs.emplace_back(aire + p.debut, p.longueur);
    pos += m.consommes;
  }
  return true;
}

}  // namespace sesam

namespace sesam {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int indexBase64(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string encoderBase64(const std::string& octets) {
  std::string out;
  out.reserve((octets.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < octets.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(octets[i]) << 16) |
                       (static_cast<unsigned char>(octets[i + 1]) << 8) | static_cast<unsigned char>(octets[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t reste = octets.size() - i;
  if (reste > 0) {
    unsigned v = static_cast<unsigned char>(octets[i]) << 16;
    if (reste == 2) v |= static_cast<unsigned char>(octets[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += reste == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool decoderBase64(const std::string& texte, std::string& octets) {
  octets.clear();
  if (texte.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < texte.size(); i += 4) {
    int v[4];
    int remplissage = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = texte[i + k];
      if (c == '=' && i + 4 == texte.size() && k >= 2) {
        v[k] = 0;
        ++remplissage;
      } else {
        if (remplissage > 0) return false;
        v[k] = indexBase64(c);
        if (v[k] < 0) return false;
      }
    }
    const unsigned n = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                       (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
    octets += static_cast<char>((n >> 16) & 0xFF);
    if (remplissage < 2) octets += static_cast<char>((n >> 8) & 0xFF);
    if (remplissage < 1) octets += static_cast<char>(n & 0xFF);
  }
  return true;
}

std::string emballer(const std::string& marque, const std::string& octets) {
  return marque + ":" + encoderBase64(octets) + ";";
}

bool deballer(const std::string& marque, const std::string& texte, std::vector<std::string>& pieces) {
  const std::string entete = marque + ":";
  std::size_t pos = 0;
  while (pos < texte.size()) {
    if (texte.compare(pos, entete.size(), entete) != 0) return false;
    pos += entete.size();
    const std::size_t fin = texte.find(';', pos);
    if (fin == std::string::npos) return false;
    std::string octets;
    if (!decoderBase64(texte.substr(pos, fin - pos), octets)) return false;
    pieces.push_back(std::move(octets));
    pos = fin + 1;
  }
  return true;
}

}  // namespace sesam
