#pragma once
// Message boxes answered from a script, for tests: each question takes the
// next queued answer (or, when none is left, the default button, as if the
// user pressed Enter) and is recorded with what was asked.

#include "common/dialogues.h"

#include <QList>

#include <deque>
#include <functional>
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
  // At most n boxes (0: no limit): the next one raises an Erreur, so that a
  // question asked again and again ends the test instead of hanging it.
  void limiter(std::size_t n) { limite_ = n; }
  const std::vector<Question>& questions() const { return questions_; }
  // Run while each box is shown, as the event loop would run a handler then.
  void pendantChaqueBoite(std::function<void(const Question&)> f) { pendant_ = std::move(f); }
  std::size_t reponsesRestantes() const { return reponses_.size(); }

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                   int boutonParDefaut) override;

 private:
  std::deque<Reponse> reponses_;
  std::vector<Question> questions_;
  std::size_t limite_ = 0;
  std::function<void(const Question&)> pendant_;
};

}  // namespace velorand
