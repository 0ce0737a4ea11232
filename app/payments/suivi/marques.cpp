/*
 * Keeps the marks and their total in step: the commands on several rows go row by row through
 * marquer and demarquer, which ignore a row already in the wanted state, so an amount counts once
 * and the callback runs for real changes only.
 */
#include "payments/suivi/marques.h"

#include <algorithm>

namespace velorand::payments::suivi {

void MarquesListe::reinitialiser(int lignes) {
  // Three rows give four flags, entry 0 included; a negative count gives the empty list.
  marques_.assign(static_cast<size_t>(std::max(lignes, 0)) + 1, false);
  total_ = Montant();
}

bool MarquesListe::aucune() const {
  for (int i = 1; i <= lignes(); ++i)
    if (marques_[i]) return false;
  return true;
}

void MarquesListe::marquer(int ligne) {
  if (ligne < 1 || ligne > lignes() || marques_[ligne]) return;
  marques_[ligne] = true;
  total_ += montant(ligne);
  signaler(ligne, true);
}

void MarquesListe::demarquer(int ligne) {
  if (ligne < 1 || ligne > lignes() || !marques_[ligne]) return;
  marques_[ligne] = false;
  // The amount is asked again here, so it must still equal what marquer added.
  total_ -= montant(ligne);
  signaler(ligne, false);
}

void MarquesListe::basculer(int ligne) {
  if (marquee(ligne))
    demarquer(ligne);
  else
    marquer(ligne);
}

void MarquesListe::toutSelectionner() {
  for (int i = 1; i <= lignes(); ++i) marquer(i);
}

void MarquesListe::toutDeselectionner() {
  for (int i = 1; i <= lignes(); ++i) demarquer(i);
}

void MarquesListe::inverser() {
  for (int i = 1; i <= lignes(); ++i) basculer(i);
}

void MarquesListe::selectionnerSi(const std::function<bool(int)>& test) {
  for (int i = 1; i <= lignes(); ++i)
    if (!marques_[i] && test(i)) marquer(i);
}

}  // namespace velorand::payments::suivi
