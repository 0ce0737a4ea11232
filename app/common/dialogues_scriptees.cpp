#include "common/dialogues_scriptees.h"

namespace velorand {

Dialogues::Reponse DialoguesScriptees::afficher(const QString& titre, const QString& texte, Icone icone,
                                               Boutons boutons, int boutonParDefaut) {
  questions_.push_back({titre, texte, icone, boutons, boutonParDefaut});
  if (!reponses_.empty()) {
    const Reponse r = reponses_.front();
    reponses_.pop_front();
    return r;
  }
  const QList<Reponse> possibles = reponsesPossibles(boutons);
  return possibles.value(boutonParDefaut, possibles.front());
}

}  // namespace velorand
