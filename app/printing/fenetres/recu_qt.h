#pragma once
// The receipt printed after a save (mode 3): the filled RTF receipt laid out
// as a rich-text box lays it out (document_rtf.h) and printed on the receipt
// printer of [options] printerrecu.

#include "printing/fenetres/document_rtf.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTextDocument>

#include <functional>

class QPrinter;
class QPushButton;
class QScrollArea;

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
// printer choice (no: nothing printed); printerrecu "Fichier PDF" asks each
// receipt's PDF file (cancelled: nothing printed); with it, `preparer` sets up the
// printer (a PDF file in tests). An unreadable document, or a job the printer refused, is said in French.
// True when printed.
bool ImprimerRecu(ContexteApplication& ctx, const QString& document,
                  const std::function<void(QPrinter&)>& preparer = {});

// The program's own view of a filled RTF document (a receipt, an
// examination request): its pages as they print, "Imprimer..." through the
// printer choice (a PDF file included), "Enregistrer en PDF..." and "Fermer".
class FenetreDocumentRTF : public QDialog {
  Q_OBJECT
 public:
  FenetreDocumentRTF(ContexteApplication& ctx, const QString& fichier, const QByteArray& rtf,
                     QWidget* parent = nullptr);
  QScrollArea* Pages = nullptr;
  QPushButton* Imprimer = nullptr;
  QPushButton* Pdf = nullptr;
  QPushButton* Fermer = nullptr;
  // The document's text as laid out.
  QString texte() const { return document_.toPlainText(); }
  int nombrePages() const { return document_.pageCount(); }

 private:
  void ImprimerSur(QPrinter& imprimante);
  ContexteApplication& ctx_;
  QString fichier_;
  QByteArray rtf_;
  QTextDocument document_;
};

// Shows `fichier` in that window, modal, until the user closes it; an
// unreadable file is said instead. The window is handed to `ouverte` (tests)
// before it runs.
void AfficherDocumentRTF(ContexteApplication& ctx, const QString& fichier, QWidget* parent = nullptr,
                         const std::function<void(FenetreDocumentRTF&)>& ouverte = {});

}  // namespace velorand::printing
