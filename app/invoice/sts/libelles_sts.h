#pragma once
// What the STS assistance window shows of a field of an STS group: one row
// per shown field (LigneDonneeSTS), with the French labels, kind and maximum
// length of the groups and fields the window knows, and the labels of the
// parameters of a formula. Fields are numbered from 1.

#include "common/interface_ssv.h"

#include <QList>
#include <QString>

namespace velorand::invoice {

struct LigneDonneeSTS {
  QString libellegroupe;   // kept on the first shown row of its group only
  QString libellechamp;
  QString valeur;
  QString type = QStringLiteral("A");  // "A" alphanumeric, "N" numeric
  int longueurmax = 255;
  bool modifie = false;
  QString codeaffichage = QStringLiteral("N");
  QString codemodification = QStringLiteral("N");  // "N", "F" or another letter
  int numerogroupe = 0;
  int numerochamp = 0;
  int positiongroupe = 0;  // position (from 1) of the group in the output list
  // The grid's "Mod?" column: "Non", "Oui" or "Oblig".
  QString modification() const;
};

// The row's labels, kind and length for field `numerochamp` of the group at
// `position` (from 1) of `sorties`, number `numerogroupe`; value emptied,
// codes "N" and "N", not modified.
void LibellesChampSTS(const QList<SSVbloc>& sorties, int position, int numerogroupe, int numerochamp,
                      LigneDonneeSTS& ligne);
// A parameter field of a 3710 (from field 4) or a 3720 (from field 3).
void LibellesParametreFormule(const QList<SSVbloc>& sorties, int position, int numerochamp, LigneDonneeSTS& ligne);

}  // namespace velorand::invoice
