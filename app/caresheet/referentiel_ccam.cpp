#include "caresheet/referentiel_ccam.h"

#include "caresheet/jours_feries.h"
#include "common/contexte.h"

namespace velorand {

namespace {

FabriqueReferentielCCAM& Fabrique() {
  static FabriqueReferentielCCAM fabrique;
  return fabrique;
}

}  // namespace

bool ReferentielCCAMProvisoire::EstJourFerie(const QDate& date) {
  return ctx_ && ctx_->bases && velorand::EstJourFerie(*ctx_->bases, date);
}

void DefinirReferentielCCAM(FabriqueReferentielCCAM fabrique) { Fabrique() = std::move(fabrique); }

std::unique_ptr<ReferentielCCAM> ReferentielCCAMDuProgramme(ContexteApplication& ctx) {
  if (Fabrique()) return Fabrique()(ctx);
  return std::make_unique<ReferentielCCAMProvisoire>(&ctx);
}

}  // namespace velorand
