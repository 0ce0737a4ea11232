#pragma once
// The printing's part of the context: the printer chosen for the run. A
// print job keeps its own state (printing/sortie_lignes.h); nothing of a job
// lives here.

#include <QString>

namespace velorand {

struct EtatImpression {
  // The printer chosen in "Choix imprimante et orientation" (empty: the
  // system's default) and its orientation, 1 portrait, 2 landscape.
  QString imprimante;
  int orientation = 1;
  // The current printer is a PDF file, its name asked at each choice (the
  // last one given in `fichierpdf`).
  bool pdf = false;
  QString fichierpdf;
  // The printing settings file the last grid or bordereau print ran on;
  // empty until one ran since start.
  QString fichierini;
};

}  // namespace velorand
