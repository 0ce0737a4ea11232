#pragma once
// FrmAdvSMTP's three switches of the SMTP dialogue, global to the workstation:
// orvosv32.ini [Internet] ENVID, NOTIFY and EHLO. A missing key counts as on,
// any value not 0 as on; they are written back as "1" or "0".

#include <QString>

namespace velorand {
class Dialogues;
}

namespace velorand::transmission {

struct OptionsSmtpAvancees {
  bool ENVID = true, NOTIFY = true, EHLO = true;
};

OptionsSmtpAvancees LireOptionsSmtpAvancees(const QString& orvosv32);
// Writes ENVID, NOTIFY, EHLO in this order; a write that fails is said (and
// the keys after it are not written): false.
bool EcrireOptionsSmtpAvancees(Dialogues& dialogues, const QString& orvosv32, const OptionsSmtpAvancees& o);

}  // namespace velorand::transmission
