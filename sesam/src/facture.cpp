#include "facture.h"

#include <zlib.h>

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

std::string signatureDemo(const std::string& octets) {
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(octets.data()), static_cast<uInt>(octets.size()));
  char t[16];
  std::snprintf(t, sizeof t, "DEMO-%08lX", static_cast<unsigned long>(crc));
  return t;
}

std::string emballerFacture(std::uint16_t type, const Entete& e, const std::vector<Groupe>& groupes,
                            const std::string& dateHeure) {
  const std::string corps = encoderZone(groupes);
  Groupe tete{type, {e.nature, std::string(1, e.mode), e.emetteur, signatureDemo(corps), dateHeure, e.crl(), e.regime,
                     e.caisse, e.centre, e.flux}};
  return emballer("FACTDEMO", encoderGroupe(tete) + corps);
}

bool deballerFacture(const std::string& octets, Groupe& tete, std::vector<Groupe>& groupes) {
  std::vector<Groupe> tout;
  if (!decoderZone(octets.data(), octets.size(), tout) || tout.empty() || tout[0].champs.size() < 10) return false;
  tete = tout[0];
  groupes.assign(tout.begin() + 1, tout.end());
  return true;
}

}  // namespace sesam
