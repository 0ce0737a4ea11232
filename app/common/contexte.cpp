#include "common/contexte.h"

#include "velorand/workspace.h"

namespace velorand {
namespace {

QString racineOuDefaut(const QString& racine) {
  return racine.isEmpty() ? QString::fromStdString(workspace::root()) : racine;
}

}  // namespace

ContexteApplication::ContexteApplication(Dialogues& d, const QString& r, const QString& dossierBibliotheque)
    : dialogues(d),
      racine(racineOuDefaut(r)),
      fichierinilocal(racine + QStringLiteral("/etc/vlsoin.ini")),
      orvosv32(racine.toStdString(), dossierBibliotheque.toStdString()) {}

}  // namespace velorand
