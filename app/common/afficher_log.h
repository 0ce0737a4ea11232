#pragma once
// AfficherLog: the transmission log window's one operation, for any caller.

#include <QString>

namespace velorand {

struct ContexteApplication;

// (caption, line, the name whose section "<name>fenlog" of `fichierIni` keeps
// the window's place, show: false closes it, wait: saves the place and waits
// for "OK", INI file); nothing when the program has no log window.
void AfficherLog(ContexteApplication& ctx, const QString& legende, const QString& ligne, const QString& nom,
                 bool afficher, bool attendre, const QString& fichierIni);

}  // namespace velorand
