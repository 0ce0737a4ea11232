/*
 * Answers each box at once, from the queue or by its default button.
 */
#include "common/dialogues_scriptees.h"

#include "common/erreur.h"

namespace velorand {

Dialogues::Reponse DialoguesScriptees::afficher(const QString& titre, const QString& texte, Icone icone,
                                               Boutons boutons, int boutonParDefaut) {
  if (limite_ > 0 && questions_.size() >= limite_)
    throw Erreur(numeros::ErreurInattendue, QStringLiteral("Trop de questions : ") + texte);
  questions_.push_back({titre, texte, icone, boutons, boutonParDefaut});
  // Run before the queue is read, so the function can still queue the answer to this very box.
  if (pendant_) pendant_(questions_.back());
  if (!reponses_.empty()) {
    const Reponse r = reponses_.front();
    reponses_.pop_front();
    return r;
  }
  const QList<Reponse> possibles = reponsesPossibles(boutons);
  // A default position outside the list gives the first answer.
  return possibles.value(boutonParDefaut, possibles.front());
}

}  // namespace velorand
