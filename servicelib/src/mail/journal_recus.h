#pragma once
// The journal of received messages: each message's identity is recorded with
// the files it gave, in the same step as those files are put in place, so a
// message downloaded again after a crash (between storing its files and
// deleting it from the server) is recognised and not stored twice.
//
// A message's files are first written complete in the private temporary
// folder. The journal then records, flushed to disk, the identity and every
// (temporary, final) pair; the files are moved into place; a closing line
// marks the entry done. An entry found open at the next receive is finished
// (the moves that did not happen are made), never stored again.

#include <string>
#include <utility>
#include <vector>

namespace orvosv::messagerie {

using Deplacements = std::vector<std::pair<std::string, std::string>>;  // temporary -> final

class JournalRecus {
 public:
  // The journal of the private temporary folder. False when it cannot be read.
  bool Ouvrir();
  // Finishes the entries left open by an interrupted receive.
  bool Reprendre();
  // True when the message was already stored; `fichiers` is how many files it gave.
  bool Connu(const std::string& identite, int& fichiers) const;
  // Records the entry, moves the files into place, closes the entry.
  bool Enregistrer(const std::string& identite, const Deplacements& deplacements);

  // The identity of a message: the SHA-256 of its whole text, in hexadecimal.
  static std::string Identite(const std::string& texte);
  // The same over a text followed by the contents of files, read piece by piece.
  static std::string IdentiteFichiers(const std::string& texte, const std::vector<std::string>& fichiers);

 private:
  struct Entree {
    std::string identite;
    Deplacements deplacements;
    bool fait = false;
  };
  bool Ajouter(const std::string& lignes);
  bool Compacter();

  std::string chemin_;
  std::vector<Entree> entrees_;
};

}  // namespace orvosv::messagerie
