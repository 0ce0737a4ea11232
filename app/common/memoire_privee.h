#pragma once
// What keeps the practitioner's secrets (the card's PIN above all) out of
// crash files and out of reach of the user's other programs.

#include <QByteArray>
#include <QString>

namespace velorand {

// This process writes no core file (its limit set to 0, also for the
// programs it starts) and is no longer dumpable, so that no debugger of the
// same user attaches to it either. False when either could not be set.
bool RefuserVidagesMemoire();

// Writes zeros over the bytes it holds, unshared (a shared one is left alone:
// it is not its own copy), then empties it.
void EffacerOctets(QByteArray& octets);

// The PIN as the card library takes it (Windows-1252 bytes), overwritten
// once the call that took it returns: made as the call's argument, it goes
// at the end of that statement.
class PinPourBibliotheque {
 public:
  explicit PinPourBibliotheque(const QString& pin);
  ~PinPourBibliotheque();
  PinPourBibliotheque(const PinPourBibliotheque&) = delete;
  PinPourBibliotheque& operator=(const PinPourBibliotheque&) = delete;
  const char* constData() const { return octets_.constData(); }

 private:
  QByteArray octets_;
};

}  // namespace velorand
