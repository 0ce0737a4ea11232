#pragma once
// Answers of the boxes the beneficiary choice asks, for the tests that run it
// over a real sheet.

#include "beneficiaries/controleur_choixbenvit.h"
#include "common/dialogues.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

namespace velorand::beneficiaries::test {

// Every input box cancelled.
class PasDeQuestion : public QuestionsChoixBenvit {
 public:
  std::optional<QString> saisie(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// Message boxes answered by the first rule whose text the question holds;
// the default button otherwise.
class DialoguesParTexte : public Dialogues {
 public:
  QList<QPair<QString, Reponse>> regles;
  QStringList textes;

 protected:
  Reponse afficher(const QString&, const QString& texte, Icone, Boutons boutons, int defaut) override {
    textes << texte;
    for (const auto& [cle, reponse] : regles)
      if (texte.contains(cle)) return reponse;
    const QList<Reponse> possibles = reponsesPossibles(boutons);
    return possibles.value(defaut, possibles.front());
  }
};

}  // namespace velorand::beneficiaries::test
