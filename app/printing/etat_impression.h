#pragma once
// The printing's part of the context: the printer chosen for the run and
// the list definitions held for the run. A print job keeps its own state
// (printing/sortie_lignes.h); nothing of a job lives here.

#include <QString>
#include <QStringList>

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

struct EtatImpression {
  // The printer chosen in "Choix imprimante et orientation" (empty: the
  // system's default) and its orientation, 1 portrait, 2 landscape.
  QString imprimante;
  int orientation = 1;
  // The current printer is a PDF file, its name asked at each choice (the
  // last one given in `fichierpdf`).
  bool pdf = false;
  QString fichierpdf;
  // The list definitions loaded, by section.
  std::vector<std::pair<QString, DefinitionListe>> listes;
  // The last list section reported missing.
  QString derniereSectionAbsente;
  // The printing settings file the last grid or bordereau print ran on;
  // empty until one ran since start.
  QString fichierini;
};

}  // namespace velorand
