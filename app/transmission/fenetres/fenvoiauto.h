#pragma once
// fEnvoiAuto: the countdown before an automatic transmission (30 seconds);
// Annuler stops it, and with it the automatic sending of the day.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace velorand::transmission {

class FEnvoiAuto : public QDialog {
  Q_OBJECT
 public:
  explicit FEnvoiAuto(QWidget* parent = nullptr, int secondes = 30);
  int restantes() const { return restantes_; }

  QLabel* Label1 = nullptr;
  QPushButton* bAnnuler = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  void Afficher();
  int restantes_;
};

// Shows the countdown modally: true when it ran out (the run starts), false when cancelled.
bool CompteAReboursEnvoiAuto(QWidget* parent, int secondes = 30);

}  // namespace velorand::transmission
