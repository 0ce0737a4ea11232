#pragma once
// "Brouillons": the care sheets the current practitioner kept as drafts, one
// row a patient, with the invoice that billed the sheet since, if any;
// "&Reprendre" (or a double click) takes the patient back to the care sheet,
// which brings his draft back with him (a billed one once confirmed).

#include "payments/brouillons.h"

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments {

class FenetreBrouillons : public QDialog {
  Q_OBJECT
 public:
  explicit FenetreBrouillons(const std::vector<ResumeBrouillon>& brouillons, QWidget* parent = nullptr);

  QTableWidget* liste = nullptr;
  QPushButton *reprendre = nullptr, *fermer = nullptr;
  // The draft taken back (accepted); patient 0 before.
  ResumeBrouillon choisi;
  // Asks whether to take back a draft billed since (Oui/Non); unset: taken back.
  std::function<bool(const QString& question)> confirmer;

 private:
  void Reprendre();
  std::vector<ResumeBrouillon> brouillons_;
};

// The list opened modally on the current practitioner's drafts; once it is
// closed on a draft, reprendre(that draft). With none, a box says so and how
// a draft is kept.
void OuvrirBrouillons(ContexteApplication& ctx, std::function<void(const ResumeBrouillon& brouillon)> reprendre,
                      QWidget* parent);

}  // namespace velorand::payments
