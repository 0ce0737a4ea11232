#pragma once
// What the main window calls of the transmission area (automatic sending,
// the processing-errors signal, the alert window).

namespace velorand {

class Transmission {
 public:
  virtual ~Transmission() = default;
  virtual void VerifierEnvoiAutomatique() = 0;
  virtual void SignalerErreursTraitement() = 0;
  virtual void IntervalleAffichageAlerte(int ms) = 0;
};

}  // namespace velorand
