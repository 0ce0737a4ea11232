#pragma once
// The stand-in's invoice as a lot carries it: FACTDEMO:base64(head group +
// invoice groups); (see data/sesam/README.md). Made by SSV_FormaterFactures,
// SSV_SecuriserFacture and the simulated portable terminal alike.

#include <cstdint>
#include <string>
#include <vector>

#include "zone.h"

namespace sesam {

// The local time in a strftime format.
std::string maintenant(const char* format);

struct Entete {
  std::string nature;  // "FSE" or "DRE"
  char mode = '0';
  std::string emetteur, regime, caisse, centre, flux;
  // Lot grouping criterion of a workstation invoice.
  std::string crl() const { return nature + "-" + emetteur + "-" + regime + "-" + caisse + "-" + centre + "-" + flux; }
};

// D for the demonstration codes 01/999/9999, T for a test fund or centre, R otherwise.
std::string fluxDe(const std::string& regime, const std::string& caisse, const std::string& centre);

std::string signatureDemo(const std::string& octets);

// The head group carries `dateHeure` (yyyymmddhhmm) as the moment of formatting.
std::string emballerFacture(std::uint16_t type, const Entete& e, const std::vector<Groupe>& groupes,
                            const std::string& dateHeure);
// Reads back one unwrapped invoice: its head group and its groups.
bool deballerFacture(const std::string& octets, Groupe& tete, std::vector<Groupe>& groupes);

}  // namespace sesam
