#pragma once
// Grid printing on the line engine: a list grid as a table under a page
// heading, on the printer, in the preview or into a text file. One grid
// description serves the text grids and the grids bound to a table.

#include "printing/sortie_lignes.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace velorand::printing {

struct GrilleImpression {
  QStringList entetes;        // row 0: the column headers (captions)
  QList<QStringList> lignes;  // the data rows, grid rows 1 and up
  QList<int> largeurs;        // each column's width on screen, in twips
  std::vector<bool> adroite;  // the right-aligned columns
  bool liee = false;          // a grid bound to a table: its caption row prints every column
};

// One row (0: the header row) on the job's output. LongueurColonne and
// MargeGauche are the job's.
void ImprimerLigneGrille(TravailImpression& travail, const GrilleImpression& g, int ligne);
// The frame lines of one page between two Y positions (printer only).
void TracerCadre(TravailImpression& travail, const GrilleImpression& g, int haut, int bas);
// LongueurColonne from the headers.
void LongueursDepuisEntetes(TravailImpression& travail, const GrilleImpression& g);

// The whole grid (selection empty) or the header row and the data rows whose
// flag is set (selection[i] for lignes[i]). False when nothing was output
// (printer choice cancelled, no file name). Errors (bad settings, a file
// that cannot be written) are thrown as Erreur, the output left untouched.
bool ImprimerGrille(TravailImpression& travail, const GrilleImpression& g, const QString& titre, const QVariant& date);
bool ImprimerSelectionGrille(TravailImpression& travail, const GrilleImpression& g, const QString& titre,
                             const QVariant& date, const std::vector<bool>& selection);

// The export files of the list windows, in the workspace root.
QString FichierExport(const QString& racine, const QString& nom);

}  // namespace velorand::printing
