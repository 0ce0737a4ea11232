#pragma once
// The library's private temporary folder: <workspace>/tmp/orvosv32/, mode
// 0700, created on first use. Lot copies, downloaded mail and scratch files
// live there and nowhere else, so that a crash never leaves a half-written
// file in a folder that other programs read.

#include <string>

namespace orvosv {

// The folder's path with its trailing "/", or empty when it cannot be made.
std::string DossierTemporaire();

// A new empty file of the private folder, named by `prefixe` and six random
// characters; empty on failure.
std::string FichierTemporaire(const std::string& prefixe);

// A new file of the private folder holding `octets`; empty on failure (and
// nothing left behind).
std::string EcrireFichierTemporaire(const std::string& prefixe, const std::string& octets);

// Flushes a written file to disk.
bool Synchroniser(const std::string& chemin);

// Moves a complete file (flushed first) to its final name. Across file
// systems the copy goes to a hidden name of the target folder first, so the
// final name only ever holds a whole file. The source is gone on success.
bool PlacerFichier(const std::string& source, const std::string& cible);

}  // namespace orvosv
