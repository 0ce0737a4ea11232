#pragma once
// SignalerErreursTraitement: tells the user once that new processing errors
// have arrived (rows of ERREURS_RSP not yet signalled), marks them all
// signalled before asking, and offers to open the processing-errors list.

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission::retours {

// The question asked when new processing errors arrived.
extern const char* const QuestionErreursTraitement;

// With no unsignalled row, or no `afficherListe` to open the list with,
// nothing is shown and nothing is written (the errors stay to be announced
// by a caller that can show them). Otherwise
// every unsignalled row gets ERSP_SIGNALEE and ERSP_DATE_SIGN, then the
// question; Yes calls `afficherListe` (the processing-errors window, modal).
// True when the question was asked. A database error is raised; the rows
// then stay unsignalled and are announced at the next call. The callers say
// the error (the start-up timer too): a failure of the base that nobody is
// told of would hide a fault.
bool SignalerErreursTraitement(ContexteApplication& ctx, const std::function<void()>& afficherListe);

}  // namespace velorand::transmission::retours
