#include "caresheet/referentiel_ccam.h"

#include "caresheet/jours_feries.h"
#include "common/contexte.h"

namespace velorand {

namespace {

FabriqueReferentielCCAM& Fabrique() {
  static FabriqueReferentielCCAM fabrique;
  return fabrique;
}

// Without the acts area: no CCAM act is known; the holidays of the local table.
class ReferentielSansActes : public ReferentielCCAM {
 public:
  explicit ReferentielSansActes(ContexteApplication& ctx) : ctx_(ctx) {}
  bool EstJourFerie(const QDate& date) override { return ctx_.bases && velorand::EstJourFerie(*ctx_.bases, date); }

 private:
  ContexteApplication& ctx_;
};

}  // namespace

void DefinirReferentielCCAM(FabriqueReferentielCCAM fabrique) { Fabrique() = std::move(fabrique); }

std::unique_ptr<ReferentielCCAM> ReferentielCCAMDuProgramme(ContexteApplication& ctx) {
  if (Fabrique()) return Fabrique()(ctx);
  return std::make_unique<ReferentielSansActes>(ctx);
}

}  // namespace velorand
