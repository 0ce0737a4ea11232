#pragma once
// The health-network transport's state, held by ContexteBibliotheque.

#include <cstdint>
#include <string>

#include "rss/rssmail.h"

namespace orvosv::rss {

struct EtatRSS {
  Contexte* contexte = nullptr;
  Reseau* reseau = nullptr;
  Session* session = nullptr;
  int32_t derniereErreurProcessus = 0;  // the mail layer's last failure, without a context
  // The end of the library frees what is still open, without waiting on the network.
  ~EtatRSS() { RSS_Abandonner(contexte, reseau, session); }
};

// The text of the error box of a failed mail-layer call (Windows-1252).
std::string TexteErreurRSS(const std::string& fonction, int32_t code);

}  // namespace orvosv::rss
