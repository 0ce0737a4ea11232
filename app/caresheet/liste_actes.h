#pragma once
// The personal act list (ListeActes) as the care sheet opens it over an act
// line, and its least-behaviour placeholder until the act lists area is
// built: the list never opens and the line keeps what was typed.

#include <QPoint>

namespace velorand {

class ListeActes {
 public:
  virtual ~ListeActes() = default;
  // Shown modally at `position` (twips from the main window's top-left
  // corner). "&Ok" writes the act string composed into
  // saisiefse(ligne).prestasaisie; "&Annuler" changes nothing.
  virtual void Afficher(int ligne, const QPoint& position) = 0;
};

class ListeActesProvisoire : public ListeActes {
 public:
  void Afficher(int, const QPoint&) override {}
};

}  // namespace velorand
