#pragma once
// The message window of an invoice description (frmmessage), and the
// showing steps of the description: AfficherTexteFacture and the whole
// MontrerFactureStockee (build, then show unless blank).

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::facturation {

class FrmMessage : public QDialog {
  Q_OBJECT
 public:
  // ouvrirErreurs: what "Visualiser les erreurs" opens (the processing-error
  // list of the invoice shown).
  FrmMessage(const QString& texte, const QString& titre, bool boutonerreurs, std::function<void()> ouvrirErreurs,
             QWidget* parent = nullptr);
  QPlainTextEdit* Text1 = nullptr;
  QPushButton* Cmderreur = nullptr;
  QPushButton* Fermer = nullptr;
};

// The processing-error list of the invoice the last description named
// (ctx.factures.nofseaffichee). Least form until the mailbox windows exist:
// a message that names the invoice and says the list is not built yet.
void OuvrirErreursFacture(ContexteApplication& ctx, QWidget* parent);

// Shows `texte` modally under `titre`, with or without the errors button.
void AfficherTexteFacture(ContexteApplication& ctx, const QString& texte, const QString& titre, bool boutonerreurs,
                          QWidget* parent = nullptr);

// Describes invoice `numero` (TexteFactureStockee) and shows it unless the
// text is blank.
void MontrerFactureStockee(ContexteApplication& ctx, qint32& numero, bool masquerboutonerreurs, QWidget* parent = nullptr);

}  // namespace velorand::facturation
