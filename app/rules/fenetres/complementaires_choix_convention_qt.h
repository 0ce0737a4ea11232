#pragma once
// The window choixconvention over its logic: a list of 17 columns, "OK" and
// "Annuler"; the close box ends it as the logic says.

#include "rules/complementaires/choix_convention.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace velorand::rules::complementaires {

class FenetreChoixConventionQt : public QDialog {
 public:
  explicit FenetreChoixConventionQt(ChoixConvention& choix, QWidget* parent = nullptr);
  QTreeWidget* liste() const { return liste_; }
  QPushButton* boutonOK() const { return ok_; }
  QPushButton* boutonAnnuler() const { return annuler_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void done(int r) override;

 private:
  ChoixConvention& choix_;
  QTreeWidget* liste_;
  QPushButton* ok_;
  QPushButton* annuler_;
};

// The program's window, shown modally over `parent`.
FenetreChoixConvention FenetreChoixConventionDuProgramme(QWidget* parent = nullptr);

}  // namespace velorand::rules::complementaires
