#pragma once
// A mail leg that exchanges nothing and sends nothing, for the runs whose
// tests look at the local steps only.
#include "transmission/envoi/teletransmission.h"

namespace velorand::transmission::test {

class JambeSansEchange : public JambeMessagerie {
 public:
  void Transferer(ContexteApplication&, int, bool, CompteursRun&) override {}
};

}  // namespace velorand::transmission::test
