#pragma once
// The program's purge: the reminder and the purge window as the main window
// and the mailbox windows open them, modal over `parent`.

#include "maintenance/autopurg.h"
#include "maintenance/purge.h"

class QWidget;

namespace velorand::maintenance {

class PurgeFenetres : public Purge {
 public:
  // crochets: the main window's timers and the end of the program, for the compaction.
  PurgeFenetres(ContexteApplication& ctx, QWidget* parent, CrochetsAutoPurg crochets)
      : ctx_(ctx), parent_(parent), crochets_(std::move(crochets)) {}
  void frmquestionpurge() override;
  void AfficherParametresPurge(int element) override;
  // The item the window preselects at its load.
  int ItemPurgeInitial = -1;

 private:
  ContexteApplication& ctx_;
  QWidget* parent_;
  CrochetsAutoPurg crochets_;
};

}  // namespace velorand::maintenance
