#pragma once
// The transmission area as the main window calls it: the automatic sending
// check with its countdown window and the main window's Timerconnexion.

#include "transmission/envoi/teletransmission.h"
#include "transmission/transmission.h"

#include <functional>

class QTimer;
class QWidget;

namespace velorand::transmission {

class TransmissionVelorand : public Transmission {
 public:
  // The runs go through the mail leg of the messaging area (messagerie::CreerJambeMessagerie).
  TransmissionVelorand(ContexteApplication& ctx, QWidget* fenetre, QTimer* timerconnexion,
                       std::function<void()> signalerErreurs = {});
  void VerifierEnvoiAutomatique() override;
  // New processing errors: marked signalled, then the question whether to see
  // the list. The first call with a practitioner known (10 s after the start)
  // first offers the invoices stored and left unsigned for signing.
  void SignalerErreursTraitement() override;
  // [options] formalerte at start-up: the news window loads hidden after `ms`.
  void IntervalleAffichageAlerte(int ms) override;
  // The run's mail leg.
  JambeMessagerie& jambe() { return *jambe_; }

 private:
  void AfficherErreursTrans();
  ContexteApplication& ctx_;
  QWidget* fenetre_;
  QTimer* timerconnexion_;
  std::function<void()> signalerErreurs_;
  std::unique_ptr<JambeMessagerie> jambe_;
  bool signaturesProposees_ = false;
};

}  // namespace velorand::transmission
