#include "caresheet/referentiel_ccam.h"

#include "caresheet/jours_feries.h"
#include "common/contexte.h"

namespace velorand::caresheet {

namespace {

// Without the acts area: no CCAM act is known; the holidays of the local table.
class ReferentielSansActes : public ReferentielCCAM {
 public:
  explicit ReferentielSansActes(ContexteApplication& ctx) : ctx_(ctx) {}
  bool EstJourFerie(const QDate& date) override {
    return ctx_.bases && velorand::caresheet::EstJourFerie(*ctx_.bases, date);
  }

 private:
  ContexteApplication& ctx_;
};

}  // namespace

std::unique_ptr<ReferentielCCAM> ReferentielCCAMDuProgramme(ContexteApplication& ctx) {
  if (ctx.services.feuille.referentielCCAM) return ctx.services.feuille.referentielCCAM(ctx);
  return std::make_unique<ReferentielSansActes>(ctx);
}

}  // namespace velorand::caresheet
