#pragma once
// Demo cards: small text files that stand for a CPS or a Vitale card in the
// simulated reader. The format is described in data/sesam/README.md.

#include <cstdint>
#include <string>
#include <vector>

#include "zone.h"

namespace sesam {

struct Carte {
  std::string nature;                 // "cps" or "vitale"
  std::string libelle;                // one line shown by the reader tool
  std::string codePorteur;            // CPS: the PIN the card accepts
  bool saisieClavier = false;         // CPS: an empty PIN counts as typed on the reader's keypad
  std::uint16_t code = 0;             // answered by every read, without groups
  std::uint16_t avertissement = 0;    // answered with the groups
  std::vector<Groupe> groupes;        // in card order, fields in Windows-1252

  bool estCps() const { return nature == "cps"; }
  bool estVitale() const { return nature == "vitale"; }
  // The holder's national identifier (CPS group 1, field 2), or the serial
  // number of a Vitale card; names the card's PIN counter.
  std::string identifiant() const;
};

// Parses the text of a card file (UTF-8). False with a French message on error.
bool analyserCarte(const std::string& texte, Carte& carte, std::string& erreur);
// Reads and parses a card file; `absente`, when given, tells that no file
// is at `chemin`. A file read again unchanged is not read nor parsed again.
bool chargerCarte(const std::string& chemin, Carte& carte, std::string& erreur, bool* absente = nullptr);

// Reads a whole file of at most `maximum` bytes; false when absent, larger, or not a
// regular file (checked before the open: a pipe is never waited on).
bool lireFichierBorne(const std::string& chemin, std::string& contenu, std::size_t maximum);

// "F005", "0xF005" or "f005" -> 0xF005; false when not a 16-bit hexadecimal number.
bool lireCodeHexa(const std::string& texte, std::uint16_t& code);

}  // namespace sesam
