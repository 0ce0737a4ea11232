/*
 * Keeps one listener for the whole program and hands it each announced text, if set.
 */
#include "common/annonce_etat.h"

namespace velorand {

namespace {
EcouteAnnonces& ecoute() {
  static EcouteAnnonces e;
  return e;
}
}  // namespace

void DefinirEcouteAnnonces(EcouteAnnonces e) { ecoute() = std::move(e); }

void AnnoncerEtat(const QString& texte) {
  if (ecoute()) ecoute()(texte);
}

}  // namespace velorand
