/*
 * Converts groups of text fields to and from the byte zones used by the libraries, and wraps
 * arbitrary bytes as marked base64 text. The first half relies on the DataBloc codec for the byte
 * layout and only handles sequences of groups; the second half is independent of it. Both decoders
 * append to the caller's vector and return false at the first malformed item, leaving the earlier
 * ones in place.
 */
#include "zone.h"

#include <array>

#include "codec/databloc.h"

namespace sesam {

const std::string& Groupe::champ(std::size_t i) const {
  // The shared empty text lets a missing field be returned by reference without dangling. A
  // reference to a real field lasts only as long as champs is not changed.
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
    // Starts the reused object afresh with the new type; otherwise the fields of earlier groups
    // would pile up in it.
    bloc.Vider(g.type);
    for (const auto& c : g.champs) bloc.AddField(c);
    bloc.AjouterBuffer(out);
  }
  return out;
}

bool decoderZone(const void* donnees, std::size_t taille, std::vector<Groupe>& groupes) {
  // Tested before the pointer, so a null zone of size 0 is a valid empty zone; a null pointer with
  // another size is refused.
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
    // The codec is told only how many bytes remain, so a group cut short at the end is refused.
    if (!orvosv::MesurerGroupe(octets + pos, taille - pos, m, &places)) return false;
    const char* aire = reinterpret_cast<const char*>(octets + pos + m.debutAire);
    Groupe& g = groupes.emplace_back();
    g.type = m.type;
    g.champs.reserve(places.size());
    // Field positions count from the start of the group's field area, not from the group itself.
    for (const auto& p : places) g.champs.emplace_back(aire + p.debut, p.longueur);
    pos += m.consommes;
  }
  return true;
}

}  // namespace sesam

namespace sesam {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each base64 character; -1 for any other byte.
constexpr std::array<signed char, 256> kValeurs = [] {
  std::array<signed char, 256> v{};
  v.fill(-1);
  for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return v;
}();

// Decodes the `n` characters at `texte` (a multiple of 4) into `octets`.
bool decoderBase64(const char* texte, std::size_t n, std::string& octets) {
  octets.clear();
  if (n % 4 != 0) return false;
  // '=' is padding only in the last two places of the last quartet.
  std::size_t remplissage = 0;
  // "QQ==" has two padding characters: three bytes are decoded, then the final resize keeps one,
  // "A".
  if (n >= 4 && texte[n - 1] == '=') remplissage = texte[n - 2] == '=' ? 2 : 1;
  octets.resize(n / 4 * 3);
  char* sortie = octets.data();
  for (std::size_t i = 0; i < n; i += 4) {
    const bool derniere = i + 4 == n;
    int v[4];
    int ou = 0;  // bits of every value or'ed: negative when one is not base64
    for (int k = 0; k < 4; ++k) {
      // Only the counted padding is read as 0. A '=' elsewhere has the value -1 in the table and
      // makes the text invalid, as in "Q===".
      const bool rempli = derniere && k >= 4 - static_cast<int>(remplissage);
      v[k] = rempli ? 0 : kValeurs[static_cast<unsigned char>(texte[i + k])];
      ou |= v[k];
    }
    if (ou < 0) return false;
    const unsigned x = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                       (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
    sortie[0] = static_cast<char>((x >> 16) & 0xFF);
    sortie[1] = static_cast<char>((x >> 8) & 0xFF);
    sortie[2] = static_cast<char>(x & 0xFF);
    sortie += 3;
  }
  octets.resize(octets.size() - remplissage);
  return true;
}
}  // namespace

std::string encoderBase64(const std::string& octets) {
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  std::string out((octets.size() + 2) / 3 * 4, '\0');
  char* p = out.data();
  std::size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap round for texts shorter than two bytes.
  for (; i + 2 < octets.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(octets[i]) << 16) |
                       (static_cast<unsigned char>(octets[i + 1]) << 8) | static_cast<unsigned char>(octets[i + 2]);
    p[0] = kAlphabet[(v >> 18) & 63];
    p[1] = kAlphabet[(v >> 12) & 63];
    p[2] = kAlphabet[(v >> 6) & 63];
    p[3] = kAlphabet[v & 63];
    p += 4;
  }
  const std::size_t reste = octets.size() - i;
  // One leftover byte gives two characters and "==", two give three characters and "=".
  if (reste > 0) {
    unsigned v = static_cast<unsigned char>(octets[i]) << 16;
    if (reste == 2) v |= static_cast<unsigned char>(octets[i + 1]) << 8;
    p[0] = kAlphabet[(v >> 18) & 63];
    p[1] = kAlphabet[(v >> 12) & 63];
    p[2] = reste == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    p[3] = '=';
  }
  return out;
}

bool decoderBase64(const std::string& texte, std::string& octets) {
  return decoderBase64(texte.data(), texte.size(), octets);
}

std::string emballer(const std::string& marque, const std::string& octets) {
  // The ';' is not a base64 character, so deballer can take the first one it meets as the end of
  // the piece.
  return marque + ":" + encoderBase64(octets) + ";";
}

bool deballer(const std::string& marque, const std::string& texte, std::vector<std::string>& pieces) {
  const std::string entete = marque + ":";
  std::size_t pos = 0;
  while (pos < texte.size()) {
    // The mark is checked again for each piece, so a text mixing marks is refused. An empty text
    // is valid and adds no piece.
    if (texte.compare(pos, entete.size(), entete) != 0) return false;
    pos += entete.size();
    const std::size_t fin = texte.find(';', pos);
    if (fin == std::string::npos) return false;
    std::string octets;
    if (!decoderBase64(texte.data() + pos, fin - pos, octets)) return false;
    pieces.push_back(std::move(octets));
    pos = fin + 1;
  }
  return true;
}

}  // namespace sesam
