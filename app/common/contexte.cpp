/*
 * Builds the shared state; the workspace is initialised before the INI path, which is computed
 * from it.
 */
#include "common/contexte.h"

namespace velorand {

ContexteApplication::ContexteApplication(Dialogues& d, const QString& r, const QString& dossierBibliotheque)
    : dialogues(d),
      espace{r},
      fichierinilocal(espace.profil(QStringLiteral("vlsoin.ini"))),
      orvosv32(r.toStdString(), dossierBibliotheque.toStdString()) {
  orvosv32.definirBoites(&dialogues);
}

}  // namespace velorand
