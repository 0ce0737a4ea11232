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
  std::string amc;  // complementary organisation of a DRE (group 1321 field 1)
  // Lot grouping criterion (CRL) of every invoice, made on the workstation or
  // on the portable terminal alike. The program reads it by position: F (D for
  // a DRE), emitter on 9, '-', regime on 2 (12-13), caisse on 3 (14-16), centre
  // on 4, flow letter at 21; a DRE goes on with its complementary organisation
  // on 21 and the flow letter again at 43. Upper case; short codes completed
  // with '-', long ones cut.
  std::string crl() const;
};

// The complementary organisation a DRE's key carries: group 1321 field 1 as sent.
std::string amcDe(const std::vector<Groupe>& groupes);
// The header of an invoice read back from its head group and its groups.
Entete enteteDe(const Groupe& tete, const std::vector<Groupe>& groupes);

// D for the demonstration codes 01/999/9999, T for a test fund or centre, R otherwise.
std::string fluxDe(const std::string& regime, const std::string& caisse, const std::string& centre);

std::string signatureDemo(const std::string& octets);

// The head group carries `dateHeure` (yyyymmddhhmm) as the moment of formatting.
std::string emballerFacture(std::uint16_t type, const Entete& e, const std::vector<Groupe>& groupes,
                            const std::string& dateHeure);
// Reads back one unwrapped invoice: its head group and its groups.
bool deballerFacture(const std::string& octets, Groupe& tete, std::vector<Groupe>& groupes);

}  // namespace sesam
