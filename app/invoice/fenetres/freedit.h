#pragma once
// The invoice copy dialog (freedit, "Copie de FSE/DRE"), modeless, and the
// copy printing it calls.

#include "invoice/services_facturation.h"
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::invoice {

// The paper copy of stored invoice `code`, printed by the printing area
// through ctx.services.facturation.impressionCopie; `choix`
// given, it replaces the printer choice (a PDF file in tests). Without the
// hook (tools, tests of this area) the invoice is looked up and the copy
// said unavailable. copieencours is lowered on every path. Returns 0.
int ImprimerCopieFSE(ContexteApplication& ctx, qint64 code, const ChoixImprimante& choix = {}, QWidget* parent = nullptr);

class Freedit : public QDialog {
  Q_OBJECT
 public:
  explicit Freedit(ContexteApplication& ctx, ChoixImprimante choix = {}, QWidget* parent = nullptr);
  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  // Escape, from any control, is "&Annuler".
  void reject() override;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  void ok();
  void annuler();
  ContexteApplication& ctx_;
  ChoixImprimante choix_;
};

// Opens the dialog, not modally (it deletes itself when closed).
Freedit* AfficherFreedit(ContexteApplication& ctx, QWidget* parent = nullptr);

}  // namespace velorand::invoice
