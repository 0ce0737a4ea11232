#pragma once
// Who may use the portable terminal: the practitioner card in the reader
// and its PIN, and in health-centre mode whether that card belongs to a
// practitioner of the centre. (The rights level is TLA_PraticienAutorise,
// terminal_tla.h.)

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// TLA_CPSPresente: -1 no card (the presence test answered -1); 0 the card
// is there (its PIN copied from the first card), or any other answer;
// 1 a new card whose PIN fcodepin2 accepted; -2 fcodepin2 closed without an
// accepted PIN. The accepted flag is cleared before the form, so that an
// earlier acceptance does not count for this one.
int TLA_CPSPresente(ContexteApplication& ctx);

// CPS_Praticiens_OK: reads the card in the reader (its box titled
// "CPS_Praticiens_OK" on a failure, then false); a card without a
// health-centre situation is true; else its first such situation's
// invoicing number, with the holder's folded names, must be a practitioner.
bool CPS_Praticiens_OK(ContexteApplication& ctx);

// TLA_VerifierCPS: true outside health-centre mode (parameter CENTREDESANTE
// not "1"); in it, the card present and CPS_Praticiens_OK, else a warning and false.
bool TLA_VerifierCPS(ContexteApplication& ctx);

}  // namespace velorand::tla
