#pragma once
// The message window of an invoice description (frmmessage), and the
// showing steps of the description: AfficherTexteFacture and the whole
// MontrerFactureStockee (build, then show unless blank).

#include "invoice/services_facturation.h"
#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::invoice {

// The printer choice "Imprimer" asks before printing (false: nothing
// printed) is ctx.services.facturation.choixImprimanteMessage, which hands the
// run's printer over; without it the default printer is used.

class FrmMessage : public QDialog {
  Q_OBJECT
 public:
  // ouvrirErreurs: what "Visualiser les erreurs" opens (the processing-error
  // list of the invoice shown), once this window is closed. With a context the
  // window keeps its place in [messages] and prints in the printing's font
  // (ctx.services.facturation.policeImpressionMessage).
  FrmMessage(const QString& texte, const QString& titre, bool boutonerreurs, std::function<void()> ouvrirErreurs,
             QWidget* parent = nullptr, ContexteApplication* ctx = nullptr);
  QPlainTextEdit* Text1 = nullptr;  // editable: the user may change the text before printing
  QPushButton* Command2 = nullptr;  // "Imprimer"
  QPushButton* Cmderreur = nullptr;
  QPushButton* Fermer = nullptr;
  // Shows the window modally; after "Visualiser les erreurs" closed it, opens the list.
  int exec() override;
  // What "Imprimer" prints: the caption, an empty line, the text as it stands.
  QString TexteImprime() const;
  // Prints it on the chosen printer in the print font, size 10; `preparer`
  // may set the printer up (tests: a PDF file) or refuse (false: nothing printed).
  void Imprimer();
  // The print font the printing gives, "Lineprinter" without it or when empty.
  QString PoliceImpression() const;
  std::function<bool(QPrinter&)> preparerImprimante;
  // Whatever closes it: its place written to [messages].
  void done(int r) override;

 private:
  void EnregistrerPlace();
  std::function<void()> ouvrirErreurs_;
  ContexteApplication* ctx_;
  bool erreursDemandees_ = false;
};

// The processing-error list belongs to the mailboxes' area:
// ctx.services.facturation.listeErreurs.

// The processing-error list of the invoice the last description named
// (ctx.factures.nofseaffichee, ctx.factures.erreursnontraitees); a message
// when no list is registered.
void OuvrirErreursFacture(ContexteApplication& ctx, QWidget* parent);

// Shows `texte` modally under `titre`, with or without the errors button.
void AfficherTexteFacture(ContexteApplication& ctx, const QString& texte, const QString& titre, bool boutonerreurs,
                          QWidget* parent = nullptr);

// Describes invoice `numero` (TexteFactureStockee) and shows it unless the
// text is blank.
void MontrerFactureStockee(ContexteApplication& ctx, qint32& numero, bool masquerboutonerreurs, QWidget* parent = nullptr);

}  // namespace velorand::invoice
