/*
 * Builds the demo invoice and reads it back. emballerFacture encodes the groups, puts before them
 * a head group holding the header, a checksum and the grouping key, and wraps the whole as
 * FACTDEMO. deballerFacture separates head and groups again, and enteteDe rebuilds the Entete from
 * them, so both sides must agree on the order of the head's fields.
 */
#include "facture.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <ctime>

namespace sesam {

std::string maintenant(const char* format) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char texte[32];
  std::strftime(texte, sizeof texte, format, &tm);
  return texte;
}

std::string fluxDe(const std::string& regime, const std::string& caisse, const std::string& centre) {
  if (regime == "01" && caisse == "999" && centre == "9999") return "D";
  if (caisse == "349" || centre == "0349") return "T";
  return "R";
}

namespace {

// Text of exactly `largeur` characters: cut, or completed with '-'.
std::string surLargeur(std::string s, std::size_t largeur) {
  s.resize(largeur, '-');
  return s;
}

}  // namespace

std::string Entete::crl() const {
  const bool dre = nature == "DRE";
  // Emitter 123456789 with 01, 999, 9999 and flow D gives "F123456789-019999999D", 21 characters;
  // a DRE adds 22 more.
  std::string cle = (dre ? "D" : "F") + surLargeur(emetteur, 9) + "-" + surLargeur(regime, 2) + surLargeur(caisse, 3) +
                    surLargeur(centre, 4) + surLargeur(flux, 1);
  if (dre) {
    // The organisation's letters and digits only: "         M" (no organisation number) gives "M".
    std::string organisme;
    for (const char c : amc)
      if (std::isalnum(static_cast<unsigned char>(c))) organisme += c;
    cle += surLargeur(organisme, 21) + surLargeur(flux, 1);
  }
  for (char& c : cle) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return cle;
}

std::string amcDe(const std::vector<Groupe>& groupes) {
  // The first 1321 group decides. Without one the result is empty, and the key of a DRE carries 21
  // dashes in its place.
  for (const auto& g : groupes)
    if (g.type == 1321) return g.champ(1);
  return {};
}

Entete enteteDe(const Groupe& tete, const std::vector<Groupe>& groupes) {
  Entete e;
  e.nature = tete.champ(0);
  // An empty field keeps the default mode '0'.
  if (!tete.champ(1).empty()) e.mode = tete.champ(1)[0];
  e.emetteur = tete.champ(2);
  // Fields 3 to 5 (signature, date, key) are passed over; crl() computes the key anew.
  e.regime = tete.champ(6);
  e.caisse = tete.champ(7);
  e.centre = tete.champ(8);
  e.flux = tete.champ(9);
  e.amc = amcDe(groupes);
  return e;
}

std::string signatureDemo(const std::string& octets) {
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(octets.data()), static_cast<uInt>(octets.size()));
  char t[16];
  std::snprintf(t, sizeof t, "DEMO-%08lX", static_cast<unsigned long>(crc));
  return t;
}

std::string emballerFacture(std::uint16_t type, const Entete& e, const std::vector<Groupe>& groupes,
                            const std::string& dateHeure) {
  const std::string corps = encoderZone(groupes);
  // The signature covers the encoded groups alone, so another date or header leaves it unchanged.
  Groupe tete{type, {e.nature, std::string(1, e.mode), e.emetteur, signatureDemo(corps), dateHeure, e.crl(), e.regime,
                     e.caisse, e.centre, e.flux}};
  return emballer("FACTDEMO", encoderGroupe(tete) + corps);
}

bool deballerFacture(const std::string& octets, Groupe& tete, std::vector<Groupe>& groupes) {
  std::vector<Groupe> tout;
  // Ten fields are required because enteteDe reads up to index 9.
  if (!decoderZone(octets.data(), octets.size(), tout) || tout.empty() || tout[0].champs.size() < 10) return false;
  tete = tout[0];
  groupes.assign(tout.begin() + 1, tout.end());
  return true;
}

}  // namespace sesam
