#pragma once
// The GIE tables that the main window reloads from CSV files: the recipient
// bodies (orgadest) and the correspondences of complementary insurers
// (mutcorresp). The whole file is read and checked first; the table is then
// replaced in one unit of work, or left as it was.

#include "data/bases.h"
#include "rules/imports/lignes_import.h"

#include <QString>

#include <functional>

namespace velorand::shell::imports {

// The padding of the normed tables' codes, shared with the complementary imports.
using rules::complementaires::CompleterZeros;

struct ResultatImport {
  int lignes = 0;          // rows the file gave (orgadest: new keys; correspondences: lines written)
  bool arrete = false;     // the user stopped the reading at a refused line
  bool recharge = false;   // the table was replaced
  QString version;         // orgadest: "1.45.0"
  QString message;         // the closing message (may be empty: nothing read)
  QList<int> coupees;      // lines (from 1) stored with a label cut at a ";" it held
};

// The question about a refused line: true goes on, false stops the reading.
using QuestionLigne = std::function<bool(const QString& ligne)>;

// Reloads orgadest from a GIE CSV file (Windows-1252). The table is replaced
// only when more than 100 rows were read and the reading was not stopped.
// A file that the import reader refuses (common/lecture_import.h) raises
// Erreur with a French message; the table is untouched. A stored line whose
// label held a ";" (cut there) is named in the closing message.
ResultatImport ImporterOrgadest(data::BasesDonnees& bases, const QString& fichier, const QuestionLigne& question);

// Reloads mutcorresp from a GIE CSV file; replaced (with its version in
// parametres VER_CORRESPONDANCE) only when 4 lines or more were read.
ResultatImport ImporterCorrespondances(data::BasesDonnees& bases, const QString& fichier);

// The message after a Cancel at a refused orgadest line. The table is only
// replaced once the whole file is read, so the old one is still whole: the
// user is not asked to import it again before any other work.
QString MessageImportArrete();

}  // namespace velorand::shell::imports
