#pragma once
// What the logic needs of the desktop: the application's own top-level
// windows and the desktop's handler for documents and web pages. The windows
// give it BureauQt; a context without one lists no window and opens nothing.

#include <QString>
#include <QUrl>

namespace velorand {

class Bureau {
 public:
  virtual ~Bureau() = default;
  // The application's top-level windows as texts each preceded by "<#F>",
  // two per window (class, then title), ended by a final "<#F>". Returns the
  // number of windows, negative on failure.
  virtual int ListeFenetres(QString& liste) = 0;
  // Hides, shows and puts in state `affichage` the window of that class and
  // title (0 hidden, 1 normal, 2 or 6 minimised, 3 maximised, 4 normal
  // without focus). False when there is no such window.
  virtual bool RamenerFenetre(const QString& classe, const QString& titre, int affichage) = 0;
  // Asks the window whose title is exactly `titre` to close. False when none.
  virtual bool FermerFenetre(const QString& titre) = 0;
  // Opens a document (file URL) or a web page with the desktop's handler.
  virtual bool OuvrirUrl(const QUrl& url) = 0;
  // Whether the desktop names a program for the type of `fichier`: opening
  // it may "succeed" with none, the failure only said by the desktop.
  virtual bool ProgrammePour(const QString& fichier) {
    (void)fichier;
    return true;
  }
  // Shows the program's HTML help file; by default through the desktop's handler.
  virtual bool AfficherAide(const QString& fichier) { return OuvrirUrl(QUrl::fromLocalFile(fichier)); }
};

}  // namespace velorand
