#pragma once
// A print into a PDF file goes to a temporary file beside the one asked for,
// renamed over it once the print ended, whole (the file ends with its
// trailer) and synced; on any failure the temporary is removed. So a full
// disk never leaves an empty or cut PDF where the user asked for one. The
// temporary is named with the writer's process and locked while it lives:
// the next print into the folder removes those of writers killed mid-print.

#include <QString>

class QPrinter;

namespace velorand::printing {

class FichierPdf {
 public:
  // A printer whose output is a PDF file is pointed at the temporary file;
  // any other printer is left alone. An Erreur names the file when the
  // temporary cannot be made.
  explicit FichierPdf(QPrinter& printer);
  // Not put in place: the temporary removed. The printer names the file asked for again.
  ~FichierPdf();
  FichierPdf(const FichierPdf&) = delete;
  FichierPdf& operator=(const FichierPdf&) = delete;

  // After the painter ended: checks and syncs the temporary and renames it
  // over the file asked for. An Erreur names that file and the cause.
  void placer();
  // The file asked for (empty when the printer does not print to a file).
  const QString& cible() const { return cible_; }

 private:
  QPrinter& printer_;
  QString cible_, temporaire_;
  int verrou_ = -1;  // the temporary's lock, held while this print lives
};

}  // namespace velorand::printing
