/*
 * Opens the program's bases in a fixed order: the settings are read, a reference-base warning is
 * shown if needed, the bases are opened into a local pointer, the reference base is created if the
 * billing base is new, and the pointer then moves into the context. Base errors in that optional
 * creation are caught here, while those of the opening reach the caller.
 */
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
  // A new workspace also gets the reference base its reference update reads.
  if (bases->facturationCreee() && !parametres.baseReference.isEmpty()) {
    try {
      if (CreerBaseReference(parametres.baseReference, parametres.donneesDemo))
        EcrireJournal(ctx, QStringLiteral("Base de référence créée : ") + parametres.baseReference);
    } catch (const ErreurBase& e) {
      EcrireJournal(ctx, e.description());
      ctx.dialogues.message(QStringLiteral("Velorand"),
                            QStringLiteral("La base de référence %1 n'a pas pu être créée (%2). Les bases de "
                                           "travail sont prêtes ; la mise à jour des tables de référence ne "
                                           "pourra pas la lire.")
                                .arg(parametres.baseReference, e.description()),
                            Dialogues::Icone::Exclamation);
    }
  }
  // Set last, so an exception that escapes the steps above leaves the context's former pointer in
  // place.
  ctx.bases = std::move(bases);
}

}  // namespace velorand::data
