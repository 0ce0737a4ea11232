#pragma once
// What the mailbox windows ask of the mail legs' side: the mail leg of the
// runs, the transmission log window, the news window frmalerte. The
// program's own answer is MessagerieBoitesFenetres (fenetres/); tests give
// theirs.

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

}  // namespace velorand::transmission::boites
