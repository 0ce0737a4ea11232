#pragma once
// The desktop seen from the windows: the application's top-level widgets and
// QDesktopServices.

#include "common/bureau.h"

namespace velorand {

class BureauQt : public Bureau {
 public:
  int ListeFenetres(QString& liste) override;
  bool RamenerFenetre(const QString& classe, const QString& titre, int affichage) override;
  bool FermerFenetre(const QString& titre) override;
  bool OuvrirUrl(const QUrl& url) override;
  // From the desktop entries and association lists of the XDG folders.
  bool ProgrammePour(const QString& fichier) override;
  // In a window of the program's own: the help needs no browser.
  bool AfficherAide(const QString& fichier) override;
};

}  // namespace velorand
