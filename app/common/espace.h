#pragma once
// The workspace of the run, one value of the context (ctx.espace): its root
// plays the program folder, etc/ the Windows folder, log/ the logs. main()
// decides it once and hands it to the service library; nothing else in the
// program looks for it.

#include <QString>

namespace velorand {

struct EspaceTravail {
  QString racine;

  QString windows() const { return racine + QStringLiteral("/etc"); }
  QString log() const { return racine + QStringLiteral("/log"); }
  // A path written the Windows way ("c:\velorand\bd\x.mdb", "bd\x.mdb",
  // "c:\windows\sesam.ini") mapped into the workspace; a POSIX absolute path unchanged.
  QString chemin(const QString& cheminWindows) const;
  // A file as the profile functions name it: a bare name lies in the Windows
  // folder, any other path is mapped as chemin() does.
  QString profil(const QString& nom) const;
  // A file as the user is shown it: its path inside the workspace ("bd/x.db"),
  // any path outside it unchanged.
  QString nomAffiche(const QString& fichier) const;
};

}  // namespace velorand
