#pragma once
// The window DRErectification over its controller: the controls placed as
// designed (twips), the locked boxes read-only; Escape and the close box end
// it as "&Annuler".

#include "common/formulaire/fenetres/liaison_qt.h"
#include "invoice/dre/rectification_dre.h"

#include <QDialog>

namespace velorand::invoice::dre {

class FenetreDRErectification : public QDialog {
 public:
  FenetreDRErectification(ContexteApplication& ctx, ControleurDRErectification& c, QWidget* parent = nullptr);
  ~FenetreDRErectification() override;
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }

 protected:
  void reject() override;
  void showEvent(QShowEvent* e) override;

 private:
  ControleurDRErectification& c_;
  LiaisonQt liaison_;
};

// The program's window, shown modally over `parent` (the active window when none).
std::function<void(ControleurDRErectification&)> FenetreDRErectificationDuProgramme(ContexteApplication& ctx,
                                                                                    QWidget* parent = nullptr);

}  // namespace velorand::invoice::dre
