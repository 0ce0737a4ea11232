#pragma once
// What the main window calls of the transmission area (automatic sending,
// the processing-errors signal, the alert window), and its least-behaviour
// placeholder until the area is built: nothing to send, nothing to signal.

namespace velorand {

class Transmission {
 public:
  virtual ~Transmission() = default;
  virtual void VerifierEnvoiAutomatique() = 0;
  virtual void SignalerErreursTraitement() = 0;
  virtual void IntervalleAffichageAlerte(int ms) = 0;
};

class TransmissionProvisoire : public Transmission {
 public:
  void VerifierEnvoiAutomatique() override {}
  void SignalerErreursTraitement() override {}
  void IntervalleAffichageAlerte(int) override {}
};

}  // namespace velorand
