#pragma once
// What the records area asks of the areas above it (the printing's view of a
// filled document). The program builds them once (shell/programme) and
// checks that none is missing; a test sets on its own context those it needs.

#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::records {

// The program's own view of a filled document: it returns when the user closes it.
using ApercuDocument = std::function<void(ContexteApplication&, const QString& fichier)>;

struct ServicesDossiers {
  // Shows a filled receipt or request, with print and PDF (printing).
  // Unset (a tool without windows): the desktop's handler opens it.
  ApercuDocument apercuDocument;
};

}  // namespace velorand::records
