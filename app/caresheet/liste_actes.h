#pragma once
// The personal act list (ListeActes) as the care sheet opens it over an act
// line; the acts area answers it (acts::ListeActesPersonnels), given to the
// form by the program.

#include <QPoint>

namespace velorand::caresheet {

class ListeActes {
 public:
  virtual ~ListeActes() = default;
  // Shown modally at `position` (twips from the main window's top-left
  // corner). "&Ok" writes the act string composed into
  // saisiefse(ligne).prestasaisie (or replays a saved entry into the line);
  // "&Annuler" changes nothing.
  virtual void Afficher(int ligne, const QPoint& position) = 0;
};

}  // namespace velorand::caresheet
