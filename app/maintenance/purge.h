#pragma once
// What the main window's exit calls of the purge, and its least-behaviour
// placeholder until the purge is built: the question is not asked and the
// purge settings are not shown.

namespace velorand {

class Purge {
 public:
  virtual ~Purge() = default;
  // The purge question (frmquestionpurge); it writes [Purge] purgeafaire and datemini.
  virtual void frmquestionpurge() = 0;
  // The purge settings window, opened on its element `element`.
  virtual void AfficherParametresPurge(int element) = 0;
};

class PurgeProvisoire : public Purge {
 public:
  void frmquestionpurge() override {}
  void AfficherParametresPurge(int) override {}
};

}  // namespace velorand
