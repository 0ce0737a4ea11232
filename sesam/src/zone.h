#pragma once
// Groups and zones in the byte form the SESAM-Vitale libraries exchange
// (BufferSSV), as plain values, over the service library's group codec. The
// reader never reads past the bytes it is given: malformed input gives false.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sesam {

struct Groupe {
  std::uint16_t type = 0;
  std::vector<std::string> champs;

  const std::string& champ(std::size_t i) const;  // empty text when absent
};

std::string encoderGroupe(const Groupe& g);
std::string encoderZone(const std::vector<Groupe>& groupes);

// Walks a whole zone; false (and `groupes` left partial) when the bytes are not
// whole groups. A zone of 0 bytes holds no group.
bool decoderZone(const void* donnees, std::size_t taille, std::vector<Groupe>& groupes);

}  // namespace sesam

namespace sesam {

// The stand-in's documents (invoice, lot, mailbox file) travel inside group
// fields that the service library and the program keep as text, so they are
// wrapped as printable ASCII: MARQUE ":" base64(bytes) ";". Several wrapped
// pieces may follow one another (a lot gathers its invoices that way).
std::string emballer(const std::string& marque, const std::string& octets);
// Splits a text made only of pieces of that mark; false on anything else.
bool deballer(const std::string& marque, const std::string& texte, std::vector<std::string>& pieces);

std::string encoderBase64(const std::string& octets);
bool decoderBase64(const std::string& texte, std::string& octets);

}  // namespace sesam
