#pragma once
// Message boxes answered from a script, for tests: each question takes the
// next queued answer (or, when none is left, the default button, as if the
// user pressed Enter) and is recorded with what was asked.

#include "common/dialogues.h"

#include <QList>

#include <deque>
#include <vector>

namespace velorand {

class DialoguesScriptees : public Dialogues {
 public:
  struct Question {
    QString titre;
    QString texte;
    Icone icone;
    Boutons boutons;
    int boutonParDefaut;
  };

  void repondre(Reponse reponse) { reponses_.push_back(reponse); }
  const std::vector<Question>& questions() const { return questions_; }
  std::size_t reponsesRestantes() const { return reponses_.size(); }

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                   int boutonParDefaut) override;

 private:
  std::deque<Reponse> reponses_;
  std::vector<Question> questions_;
};

}  // namespace velorand
