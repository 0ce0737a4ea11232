#pragma once
// What the portable terminal asks of the areas above it and of the program's
// windows. The program builds them once (shell/programme) and checks that
// none is missing; a test sets on its own context those it needs.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

class QuestionsTLA;

// True when the invoice's records are in the receipts file.
using TransfertFactureStockee = std::function<bool(ContexteApplication& ctx, qint64 code, int mode)>;

struct ServicesTLA {
  // The second-card PIN form fcodepin2, shown modally. Unset: the form counts as cancelled.
  std::function<void()> codePin2;
  // The window frmInfo (caption, text), shown modally.
  std::function<void(const QString& titre, const QString& texte)> fenetreInfo;
  // The input box of [FORCAGE_DEBUG] typeTLA. Unset: the default is taken.
  QuestionsTLA* questions = nullptr;
  // The accounting link's TransfertFactureStockeeLb2035 (payments), mode 2 for
  // each invoice the unload creates. Unset: nothing is transferred.
  TransfertFactureStockee transfertFactureLb2035;
};

}  // namespace velorand::tla
