#pragma once
// The window MtCompManuel over its controller: the controls placed as
// designed (twips), the locked boxes read-only, the amount box's keys through
// the French digit row; Enter answers "&Enregistrer", Escape and the close
// box "&Annuler".

#include "caresheet/montants_comp/mtcompmanuel.h"
#include "common/formulaire/fenetres/liaison_qt.h"

#include <QDialog>

namespace velorand::caresheet {

class FenetreMtCompManuelQt : public QDialog {
 public:
  FenetreMtCompManuelQt(ContexteApplication& ctx, ControleurMtCompManuel& c, QWidget* parent = nullptr);
  ~FenetreMtCompManuelQt() override;
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }

 protected:
  void reject() override;
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  ControleurMtCompManuel& c_;
  LiaisonQt liaison_;
};

// The program's window, shown modally over `parent` (the active window when none).
FenetreMtCompManuel FenetreMtCompManuelDuProgramme(ContexteApplication& ctx, QWidget* parent = nullptr);

}  // namespace velorand::caresheet
