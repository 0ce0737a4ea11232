#pragma once
// The GIE's normed regroupement file: its reading into plain lines with the
// list lines of those that concern the practitioner (LireRegroupementsCSV),
// the look-up that shows a deletion line (RegroupementExiste), and the apply
// of the ticked lines to mutregroup (MajRegroupementsCSV), in one unit of
// work and without any change of the table's definition.

#include "rules/imports/lignes_import.h"

#include <QList>
#include <QString>

#include <array>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {
struct CartesRegles;
}

namespace velorand::rules::complementaires {

// One parsed line: its ten positions (p[1] to p[10]) after quote removal and
// the secondary criterion's padding, and the line of the file.
struct LigneRegroupCSV {
  std::array<QString, 11> p;
  int ligneFichier = 0;
  const QString& pos(int n) const { return p.at(static_cast<std::size_t>(n)); }
};

struct LectureRegroupements {
  bool lu = false;                // false: no file to read; nothing changes
  QList<LigneRegroupCSV> lignes;  // every line but empty and header lines, numbered from 1
  QList<LigneImport> liste;       // Action, AMC, critère, libellé OC, libellé OS
};

// Reads `fichier` (chosen through `choisir` when empty, the path written
// back). The approval-base question goes through ctx.dialogues. A file that
// exists but cannot be read raises Erreur naming it.
// cartes: the practitioner card the lines are filtered for.
LectureRegroupements LireRegroupementsCSV(ContexteApplication& ctx, const CartesRegles& cartes, QString& fichier,
                                          const ChoixFichier& choisir);

// True when mutregroup holds a row with that line's AMC and secondary criterion.
bool RegroupementExiste(ContexteApplication& ctx, const LigneRegroupCSV& ligne);

// Writes the ticked lines into mutregroup by their key (AMC, critsec,
// orgsignataire), the labels cut to 30 characters where the import always
// cut them. All of it or nothing: a failure rolls back and raises Erreur
// naming the file's line.
void MajRegroupementsCSV(ContexteApplication& ctx, const QList<LigneRegroupCSV>& lignes, const QList<LigneImport>& liste);

}  // namespace velorand::rules::complementaires
