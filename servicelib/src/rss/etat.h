#pragma once
// The health-network transport's state, held by ContexteBibliotheque.

#include <cstdint>

#include "rss/rssmail.h"

namespace orvosv::rss {

struct EtatRSS {
  Contexte* contexte = nullptr;
  Reseau* reseau = nullptr;
  Session* session = nullptr;
  int32_t derniereErreurProcessus = 0;  // the mail layer's last failure, without a context
  // The end of the library ends what is still open, as logout and close would.
  ~EtatRSS() {
    if (session) RSS_SMTP_Logout(session);
    if (reseau) RSS_Network_Disconnect(reseau);
    if (contexte) RSS_API_Finalize(contexte);
  }
};

}  // namespace orvosv::rss
