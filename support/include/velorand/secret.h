#pragma once
// Passwords kept in INI files are stored sealed, never in the clear: the value
// is "$vs1$" + Base64(nonce + secretbox(password)), the key a file of the
// workspace's Windows folder, <workspace>/etc/.cle (32 random bytes, mode 0600,
// made on first use). A value without the prefix is an old clear one: it is
// read as is and the reader seals it in place. The service library and the
// program both read and write these values through this one helper.
//
// dossierCle: the Windows folder holding the key; by default the workspace's
// (velorand/workspace.h), which the program and the library share.

#include <optional>
#include <string>

namespace velorand::secret {

bool EstScelle(const std::string& valeur);

// The sealed form of a password; nothing when the key cannot be had.
std::optional<std::string> Sceller(const std::string& motDePasse, const std::string& dossierCle = {});

// The password of a sealed value; nothing when it cannot be opened (other
// key, damaged value).
std::optional<std::string> Ouvrir(const std::string& valeur, const std::string& dossierCle = {});

// Reads a password key of an INI file: a sealed value is opened; a clear one
// is returned and rewritten sealed. Empty when absent or unreadable.
std::string LireMotDePasse(const std::string& fichier, const std::string& section, const std::string& cle,
                           const std::string& dossierCle = {});

}  // namespace velorand::secret
