#pragma once
// What the pricing asks of the areas above it (the CCAM rules of the acts
// area). The program builds them once (shell/programme) and checks that none
// is missing; a test sets on its own context those it needs.

#include <functional>
#include <memory>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::pricing {

class ReglesCCAMFeuille;

using FabriqueReglesCCAM = std::function<std::unique_ptr<ReglesCCAMFeuille>(ContexteApplication&)>;

struct ServicesTarification {
  // The CCAM rules the sheet's computation runs (acts). Unset: no rule runs.
  FabriqueReglesCCAM reglesCCAM;
};

}  // namespace velorand::pricing
