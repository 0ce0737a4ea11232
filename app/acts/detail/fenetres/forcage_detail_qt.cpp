/*
 * Lists the errors of the CCAM check and writes each tick to the force flag of the control
 * concerned. Items hold only a position in erreursCCAM, which Controle resolves again at each
 * tick, so that list must keep its order while the dialog is open.
 */
#include "acts/detail/fenetres/forcage_detail_qt.h"

#include "acts/detail/controleur_detail.h"
#include "common/contexte.h"

#include <QApplication>
#include <QTreeWidget>
#include <QPushButton>

namespace velorand::acts {

namespace {
// The control entry an error names; none for an error of no work line.
ControleCCAM* Controle(ContexteApplication& ctx, int index) {
  if (index < 0 || index >= ctx.actes.erreursCCAM.size()) return nullptr;
  const ErreurCCAM& e = ctx.actes.erreursCCAM[index];
  auto& lignes = ctx.actes.saisiedetail.lignesCCAM;
  if (e.ligne < 1 || e.ligne > lignes.size() || e.controle < 0 || e.controle > DernierControleCCAM) return nullptr;
  return &lignes[e.ligne - 1].controles[static_cast<std::size_t>(e.controle)];
}
}  // namespace

FrmForcage::FrmForcage(ContexteApplication& ctx, QWidget* parent)
    : CadreErreursCCAM(ctx.fichierinilocal,
                       QStringLiteral("Vous devez cocher les erreurs que vous ne souhaitez pas corriger (Forçage)"),
                       true, parent),
      ctx_(ctx) {
  setObjectName(QStringLiteral("frmForcage"));
  AfficheErreurs();
}

void FrmForcage::AfficheErreurs() {
  listF->clear();
  listNF->clear();
  for (int i = 0; i < ctx_.actes.erreursCCAM.size(); ++i) {
    const ControleCCAM* c = Controle(ctx_, i);
    const QString texte = (c ? c->code : QString()) + QStringLiteral(" - ") + ctx_.actes.erreursCCAM[i].message;
    // An error without a control has no code before the dash and goes to the list that cannot be
    // forced.
    ajouter(c && c->forcable, texte, i, c && c->force);
  }
  // Command4 stays enabled without forcible errors, since it also closes the dialog.
  const bool forcables = listF->topLevelItemCount() > 0;
  Command2->setEnabled(forcables);
  Command3->setEnabled(forcables);
}

void FrmForcage::forcer(int index, bool force) {
  if (ControleCCAM* c = Controle(ctx_, index)) c->force = force;
}

void BrancherDialogueForcage(ServicesAires& services) {
  services.actes.dialogueForcage = [](ContexteApplication& ctx) {
    // The default arrow while the user reads, the hourglass back after.
    const bool sablier = QApplication::overrideCursor() != nullptr;
    if (sablier) QApplication::setOverrideCursor(Qt::ArrowCursor);
    FrmForcage f(ctx, QApplication::activeWindow());
    f.exec();
    // Override cursors stack, so the arrow is popped only if it was pushed.
    if (sablier) QApplication::restoreOverrideCursor();
  };
}

}  // namespace velorand::acts
