#pragma once
// What the mailbox windows ask of the mail legs' side (the mail leg of the
// runs, the transmission log window, the news window frmalerte), and its
// least-behaviour placeholder until that side gives its own: runs without
// mail exchange, the log mirrored by the context's own log window when one
// is set, and no news window.

#include "transmission/envoi/teletransmission.h"

#include <memory>

class QWidget;

namespace velorand::transmission::boites {

class MessagerieBoites {
 public:
  virtual ~MessagerieBoites() = default;
  // The mail leg of the runs started from a mailbox.
  virtual JambeMessagerie& jambe() = 0;
  // Before a run started with [options] logfenetre = 1: the log window is
  // ready to mirror the run's lines (the mailbox is hidden meanwhile).
  virtual void PreparerJournal(QWidget* parent) = 0;
  // frmalerte, modeless: it decides by its own week key whether it shows anything.
  virtual void AfficherActualites(QWidget* parent) = 0;
};

class MessagerieBoitesProvisoire : public MessagerieBoites {
 public:
  JambeMessagerie& jambe() override { return jambe_; }
  void PreparerJournal(QWidget*) override {}
  void AfficherActualites(QWidget*) override {}

 private:
  JambeMessagerieProvisoire jambe_;
};

}  // namespace velorand::transmission::boites
