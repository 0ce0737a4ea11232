#pragma once
// The form majref: the thin window over ControleurMajref, fixed size, placed
// from [majref] of the main INI.

#include "common/formulaire/fenetres/liaison_qt.h"
#include "settings/refupdate/controleur_majref.h"

#include <QDialog>

class QTimer;

namespace velorand::settings {

class FenetreMajref : public QDialog {
 public:
  FenetreMajref(ContexteApplication& ctx, int mode, int specialiteImport, QWidget* parent = nullptr);
  refupdate::ControleurMajref& controleur() { return c_; }
  QWidget* controle(const char* nom) const { return liaison_.widget(QString::fromLatin1(nom)); }
  void reject() override;

 protected:
  void done(int r) override;

 private:
  ContexteApplication& ctx_;
  refupdate::ControleurMajref c_;
  LiaisonQt liaison_;
  QTimer* timer_ = nullptr;
  bool ferme_ = false;
};

// Shown modally by the main window's "Importation base de référence" entries.
void AfficherMajref(ContexteApplication& ctx, int mode, int specialiteImport, QWidget* proprietaire);

}  // namespace velorand::settings
