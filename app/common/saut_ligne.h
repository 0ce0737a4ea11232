#pragma once
// The one line break of the program's messages (card reading, care sheet):
// carriage return then line feed, as every message box and log expects.

#include <QString>
#include <QStringList>

namespace velorand {

inline QString SautLigne() { return QStringLiteral("\r\n"); }

// The lines joined with SautLigne().
inline QString Lignes(const QStringList& lignes) { return lignes.join(SautLigne()); }

}  // namespace velorand
