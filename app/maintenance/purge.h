#pragma once
// What the main window and the mailbox windows call of the purge: the
// reminder at the program's exit and the purge window. The program's own is
// maintenance::PurgeFenetres (fenetres/purge_fenetres.h), which the main
// window makes when it is given none; tests hand it their own.

namespace velorand {

class Purge {
 public:
  virtual ~Purge() = default;
  // The purge reminder (frmquestionpurge), modal; it writes [Purge] purgeafaire and datemini.
  virtual void frmquestionpurge() = 0;
  // The purge window AutoPurg, modal, opened on item `element` (13: every item).
  virtual void AfficherParametresPurge(int element) = 0;
};

}  // namespace velorand
