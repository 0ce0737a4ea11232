#pragma once
// The receipt printed after a save (mode 3): the filled RTF receipt read as
// text and printed from a QTextDocument on the receipt printer of
// [options] printerrecu.

#include <QString>

#include <functional>

class QPrinter;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::printing {

// Prints `document`. Without `preparer`, the printer named by [options]
// printerrecu (the default printer when empty) must be installed, else a
// French message and nothing is printed; with it, `preparer` sets up the
// printer (a PDF file in tests). An unreadable document is said in French.
// True when printed.
bool ImprimerRecu(ContexteApplication& ctx, const QString& document,
                  const std::function<void(QPrinter&)>& preparer = {});

}  // namespace velorand::printing
