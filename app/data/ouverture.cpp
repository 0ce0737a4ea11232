#include "data/ouverture.h"

#include "common/journal.h"
#include "data/bases.h"

namespace velorand::data {

void OuvrirBases(ContexteApplication& ctx) {
  const ParametresBases parametres = LireParametresBases(ctx.fichierinilocal, ctx.espace);
  if (EstBaseDeReference(parametres.chemins))
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("ATTENTION : vous utilisez une base de référence !! Soyez prudent !!"),
                          Dialogues::Icone::Information);
  std::shared_ptr<BasesDonnees> bases =
      BasesDonnees::ouvrir(parametres, [&ctx](const QString& message) { EcrireJournal(ctx, message); });
  ctx.bases = std::move(bases);
}

}  // namespace velorand::data
