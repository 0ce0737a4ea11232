#pragma once
// The tariff editor majtar: the thin window over ControleurMajtar. Its lists
// of several selected items and their stacking are its own.

#include "common/formulaire/fenetres/liaison_qt.h"
#include "settings/tarifs/controleur_majtar.h"

#include <QDialog>

class QListWidget;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace velorand::settings {

class FenetreMajtar : public QDialog {
 public:
  // mode: 0 insurance tariffs, 1 personal tariffs.
  FenetreMajtar(ContexteApplication& ctx, int mode, QWidget* parent = nullptr);
  tarifs::ControleurMajtar& controleur() { return c_; }
  QListWidget* liste(int i) const { return listes_[i]; }
  QTabWidget* onglets() const { return onglets_; }
  QTimer* minuterie() const { return timer_; }

 protected:
  void done(int r) override;

 private:
  void montrerListes();

  ContexteApplication& ctx_;
  tarifs::ControleurMajtar c_;
  LiaisonQt liaison_;
  QListWidget* listes_[5] = {};
  QStackedWidget* piles_[2] = {};
  QTabWidget* onglets_ = nullptr;
  QTimer* timer_ = nullptr;
  bool ferme_ = false;
};

// Shown modally by the main window's commands.
void AfficherMajtar(ContexteApplication& ctx, int mode, QWidget* proprietaire);

}  // namespace velorand::settings
