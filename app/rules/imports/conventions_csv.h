#pragma once
// The GIE's normed convention file (";"-separated, Windows-1252): its reading
// into plain rows for the current practitioner, with the list line of each
// (LireConventionsCSV), the look-up that shows a deletion line
// (ConventionExiste), and the apply of the ticked lines to mutuelles4
// (MajConventionsCSV), in one unit of work.

#include "rules/imports/lignes_import.h"
#include "rules/services_regles.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules {
struct CartesRegles;
}  // namespace velorand::rules

namespace velorand::rules::complementaires {

// One kept line: its 22 columns (c[1] to c[22]) after the value fixes, and
// the line of the file it came from.
struct LigneConventionCSV {
  std::array<QString, 23> c;
  QString mutnumcorresp;  // always empty
  int ligneFichier = 0;
  const QString& col(int n) const { return c.at(static_cast<std::size_t>(n)); }
};

struct LectureConventions {
  bool lu = false;  // false: no file to read (cancelled, missing); nothing changes
  QList<LigneConventionCSV> lignes;  // row k is lignes[k - 1]
  QList<LigneImport> liste;          // Action, Signataire, Sélection, Libellé signataire, Libellé organisme, Type
  int malformees = 0;                // lines of fewer than six fields
};

// Reads `fichier` (chosen through `choisir` when empty, the path written
// back). The approval-base question goes through ctx.dialogues. Lines of
// fewer than six fields are dropped and counted in one event-log line naming
// the file. A file that exists but cannot be read raises Erreur naming it.
// cartes: the practitioner card the lines are filtered for.
LectureConventions LireConventionsCSV(ContexteApplication& ctx, const CartesRegles& cartes, QString& fichier,
                                      const ChoixFichier& choisir);

// True when mutuelles4 holds a row of the current speciality for that line's
// key (its empty key values match anything); false without a situation.
bool ConventionExiste(ContexteApplication& ctx, const CartesRegles& cartes, const LigneConventionCSV& ligne);

// Writes the ticked lines of `liste` (their rows in `lignes`) into
// mutuelles4: searched by their exact key (an empty value finds an empty
// text, not a Null, but for numcontrat where both match), inserted, updated
// or deleted, texts written as they stand; with no practitioner card, on an
// empty table, the special contract rows first (ctx.services.regles.contratsSpeciaux,
// which the reference update gives). All of it or nothing: a
// failure rolls back and raises Erreur naming the file's line. cartes: the
// practitioner card whose speciality the rows are written for.
void MajConventionsCSV(ContexteApplication& ctx, const CartesRegles& cartes, const QList<LigneConventionCSV>& lignes,
                       const QList<LigneImport>& liste);

}  // namespace velorand::rules::complementaires
