#pragma once
// The Internet transport's state, held by ContexteBibliotheque.

#include <memory>
#include <string>

#include "mail/canal.h"

namespace orvosv::internet {

struct EtatInternet {
  std::unique_ptr<ClientSmtp> smtp;
  std::unique_ptr<ClientPop3> pop;
  bool erreurServeur = false;
  // Account values last read.
  std::string domaine;
  long portSmtp = 25;
  long loginSmtp = 0;
  std::string utilisateurSmtp, motDePasseSmtp;
  // Last result of each client: 0, a server's reply code, or -1 when the
  // connection itself failed.
  long resultatSmtp = 0, resultatPop = 0;
  int nombreMessages = 0;
  ~EtatInternet() { std::fill(motDePasseSmtp.begin(), motDePasseSmtp.end(), '\0'); }
};

}  // namespace orvosv::internet
