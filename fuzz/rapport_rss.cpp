// Delivery reports fetched from the health network's mailbox: any bytes give
// a report or nothing; the values read stay on one line each.

#include "commun.h"
#include "rss/rssmail.h"

namespace {

bool UneLigne(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Espace();
  auto r = orvosv::rss::LireRapport(std::string(reinterpret_cast<const char*>(data), size));
  if (!r) return 0;
  VERIFIER(r->notifications.size() < 1000);
  for (const auto* v : {&r->mta, &r->enveloppe, &r->sujet}) VERIFIER(UneLigne(*v));
  for (const auto& n : r->notifications)
    for (const auto* v : {&n.action, &n.statut, &n.destinataireFinal, &n.destinataireOriginal}) VERIFIER(UneLigne(*v));
  return 0;
}
