#pragma once
// The list definitions held for the run (ctx.listes): loaded from the main
// INI by common/listes.h, shown by every list of the program.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace velorand {

// A list definition as loaded from the main INI: columns 1 to n (index 0 unused).
struct DefinitionListe {
  int nombre = 0;            // columns held (0 before the first load)
  std::vector<int> position; // colaff
  QStringList titre;         // colt
  std::vector<int> largeur;  // colw, thousandths of the list's width
  std::vector<int> alignement;  // cola: 0 left, 1 right, 2 centre
  QStringList cols1, cols2;
  QStringList champ;         // c
  QStringList format;        // f
};

struct EtatListes {
  // The list definitions loaded, by section.
  std::vector<std::pair<QString, DefinitionListe>> definitions;
  // The last list section reported missing.
  QString derniereSectionAbsente;
};

}  // namespace velorand
