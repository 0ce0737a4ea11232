#pragma once
// "Brouillons": the care sheets the current practitioner kept as drafts, one
// row a patient; "&Reprendre" (or a double click) takes the patient back to
// the care sheet, which brings his draft back with him.

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments {

struct ResumeBrouillon;

class FenetreBrouillons : public QDialog {
  Q_OBJECT
 public:
  explicit FenetreBrouillons(const std::vector<ResumeBrouillon>& brouillons, QWidget* parent = nullptr);

  QTableWidget* liste = nullptr;
  QPushButton *reprendre = nullptr, *fermer = nullptr;
  // The patient of the draft taken back (accepted), 0 before.
  qint32 choisi = 0;

 private:
  void Reprendre();
  std::vector<qint32> patients_;
};

// The list opened modally on the current practitioner's drafts; once it is
// closed on a draft, reprendre(its patient). With none, a box says so and how
// a draft is kept.
void OuvrirBrouillons(ContexteApplication& ctx, std::function<void(qint32 patient)> reprendre, QWidget* parent);

}  // namespace velorand::payments
