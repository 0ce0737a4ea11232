#pragma once
// The generic reference-table editor's modes as data: for each mode its
// caption, its table (a fixed name, never the user's text), the columns it
// shows, its order and the forcing parameter its OK sets.

#include <QString>
#include <QStringList>

namespace velorand::settings::tables {

struct ModePartab {
  int mode;
  const char* legende;
  const char* table;
  const char* colonnes;  // shown, comma-separated; nullptr: every column
  const char* ordre;     // order by, fixed text; nullptr: none
  const char* forcage;   // the parameter OK sets to "1" after a change; nullptr: none
};

// nullptr for a mode the editor does not know.
const ModePartab* ModeDuPartab(int mode);

inline const QString kTableNonParametrable = QStringLiteral("Cette table n'est pas paramétrable.");
// Mode 8: what the emitter column shows on the row every new emitter's lot numbers start from.
inline const QString kNouveauxEmetteurs = QStringLiteral("(nouveaux émetteurs)");

}  // namespace velorand::settings::tables
