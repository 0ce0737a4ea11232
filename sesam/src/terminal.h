#pragma once
// The simulated portable terminal (TLA), kept beside the simulated reader in
// <root>/lecteur/tla/ (format in data/sesam/README.md):
//   terminal.ini               identity: identification, logiciel, serie, type, entete (numbering
//                              header, 3 digits, empty until loaded), prochain (next invoice number)
//   ben/<ps>-<n>.zone          a Vitale card record read on a visit (BufferSSV groups)
//   pdt/<ps>-<n>.ini           an invoice loaded from the workstation: type, crl, facture, etat
//                              (chargee, securisee, partielle), numero (terminal invoice number)
//   tla/<ps>-<n>.ini           an invoice made on the terminal: facture (a secured FSE), nature, numero,
//                              regime, caisse, centre
// <ps> is the practitioner's invoicing number with its key.

#include <string>
#include <vector>

namespace sesam::terminal {

std::string dossier();
bool present();
bool brancher(const std::string& serie);
void debrancher();

struct Identite {
  std::string identification, logiciel, serie, type, entete;
  long prochain = 1;
};
bool lireIdentite(Identite& id);
bool ecrireEntete(const std::string& entete);
// Takes the next invoice number of the numbering range: header * 1 000 000 + counter.
std::string prendreNumero();

// Files of one kind ("ben", "pdt", "tla") for a practitioner (every one when `ps` is empty), sorted.
std::vector<std::string> fichiers(const std::string& sorte, const std::string& ps);
std::string nouveauFichier(const std::string& sorte, const std::string& ps, const char* extension);
std::vector<std::string> praticiens();

// The visit: the card's record is stored for `ps`, every loaded invoice of `ps`
// is secured (or partly, when `partielle`), and one invoice is made on the terminal.
bool visite(const std::string& ps, const std::string& cheminCarte, bool partielle, std::string& erreur);

std::vector<std::string> lister();

}  // namespace sesam::terminal
