/*
 * Stores the requested item, then builds each dialog on the stack and stays in exec() until it
 * closes, so the caller resumes after the user's answer.
 */
#include "maintenance/fenetres/purge_fenetres.h"

#include "common/contexte.h"
#include "maintenance/fenetres/autopurg_qt.h"
#include "maintenance/fenetres/frmquestionpurge_qt.h"

namespace velorand::maintenance {

void PurgeFenetres::frmquestionpurge() {
  FrmQuestionPurge f(ctx_.fichierinilocal, parent_);
  f.exec();
}

void PurgeFenetres::AfficherParametresPurge(int element) {
  ItemPurgeInitial = element;
  AutoPurg f(ctx_, ItemPurgeInitial, crochets_, parent_);
  f.exec();
}

}  // namespace velorand::maintenance
