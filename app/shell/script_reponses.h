#pragma once
// Scripted answers for a run of the program without a person, selected by
// the environment variable VELORAND_DIALOGUES=<file>. Each line of the file
// is one answer, taken in order by the kind of question it answers:
//   Ok, Annuler, Abandon, Reessayer, Ignorer, Oui, Non   a message box
//   saisie=<text> | saisie-annuler                         an input box
//   pin=<digits> | pin-annuler | pin-quitter               the PIN form
//   login=<name>:<password> | login-annuler                the login form
//   quitter        once started, the main window's "&Quitter"
// A question without an answer left takes its default (the login form:
// Annuler). Every question asked is appended to <file>.journal:
// "=== <title> [<buttons>]", then its text and a line "===". No PIN or
// password is written there.

#include "common/dialogues_scriptees.h"
#include "shell/demarrage.h"

#include <QFile>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

namespace velorand::shell {

class ScriptReponses : public DialoguesScriptees {
 public:
  static constexpr const char* kVariable = "VELORAND_DIALOGUES";

  // The script named by the environment, or null when none is named.
  static std::unique_ptr<ScriptReponses> depuisEnvironnement();
  explicit ScriptReponses(const QString& fichier);

  std::optional<QString> saisie(const QString& question, const QString& proposition);
  FenetresDemarrage::SaisiePin codePin(int essai);
  FenetresDemarrage::SaisieLogin login(int essai);
  // Whether the run ends through the main window's "&Quitter" once started.
  bool quitter() const { return quitter_; }

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                   int boutonParDefaut) override;

 private:
  void noter(const QString& entete, const QString& texte);

  QString journal_;
  // (answered, text): false stands for Cancel.
  std::deque<std::pair<bool, QString>> saisies_;
  std::deque<FenetresDemarrage::SaisiePin> pins_;
  std::deque<FenetresDemarrage::SaisieLogin> logins_;
  bool quitter_ = false;
};

}  // namespace velorand::shell
