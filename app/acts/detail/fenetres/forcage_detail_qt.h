#pragma once
// frmForcage: the errors of the detailed entry's CCAM check
// (ctx.actes.erreursCCAM); a tick forces the control of its work line.

#include "acts/detail/fenetres/cadre_erreurs_ccam_qt.h"

namespace velorand {
struct ContexteApplication;
struct ServicesAires;
}

namespace velorand::acts {

class FrmForcage : public CadreErreursCCAM {
  Q_OBJECT
 public:
  explicit FrmForcage(ContexteApplication& ctx, QWidget* parent = nullptr);
  // Both lists filled again from the errors.
  void AfficheErreurs();

 protected:
  void forcer(int index, bool force) override;

 private:
  ContexteApplication& ctx_;
};

// Gives the detailed entry its forcing dialog (services.actes.dialogueForcage):
// the program at start-up.
void BrancherDialogueForcage(ServicesAires& services);

}  // namespace velorand::acts
