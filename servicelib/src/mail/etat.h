#pragma once
// What the Internet and ISP transports share (the account holders, the ISP
// connection) and the ISP transport's choice of access, held by
// ContexteBibliotheque.

#include <string>
#include <vector>

#include "wanadoo/ftua.h"

namespace orvosv::messagerie {

// Filled by whichever login ran last. The password never leaves the process.
struct Comptes {
  std::string serveurSmtp, serveurPop, utilisateurPop, motDePassePop, adresse;
  ~Comptes() { std::fill(motDePassePop.begin(), motDePassePop.end(), '\0'); }
};

struct EtatMessagerie {
  Comptes comptes;
  ftua::ConnexionPtr connexionWanadoo;  // from a successful login to the close
  std::vector<std::string> listeProfilsAcces;
  std::string entreeChoisie;
};

}  // namespace orvosv::messagerie
