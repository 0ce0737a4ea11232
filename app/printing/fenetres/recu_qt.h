#pragma once
// The receipt printed after a save (mode 3): the filled RTF receipt laid out
// as a rich-text box lays it out (document_rtf.h) and printed on the receipt
// printer of [options] printerrecu.

#include <QByteArray>
#include <QString>

#include <functional>

class QPrinter;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::printing {

// Prints an RTF document on `imprimante` with its page's size and margins.
// False when the printer refused the job; an Erreur when a PDF file cannot be written.
bool ImprimerDocumentRTF(const QByteArray& rtf, QPrinter& imprimante);

// Prints `document`. Without `preparer`, the printer named by [options]
// printerrecu (the default printer when empty) is used when installed, else
// the user is asked whether to choose another printer or a PDF file in the
// printer choice (no: nothing printed); with it, `preparer` sets up the
// printer (a PDF file in tests). An unreadable document, or a job the printer refused, is said in French.
// True when printed.
bool ImprimerRecu(ContexteApplication& ctx, const QString& document,
                  const std::function<void(QPrinter&)>& preparer = {});

}  // namespace velorand::printing
