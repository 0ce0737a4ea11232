/*
 * Turns off core files and the dumpable flag for the process, and zeroes buffers that held a
 * secret.
 */
#include "common/memoire_privee.h"

#include "common/texte_ansi.h"

#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace velorand {

bool RefuserVidagesMemoire() {
  const rlimit aucun{0, 0};
  const bool limite = ::setrlimit(RLIMIT_CORE, &aucun) == 0;
  const bool vidable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
  return limite && vidable;
}

void EffacerOctets(QByteArray& octets) {
  // Unlike a plain memset, explicit_bzero is not dropped by the optimiser when the buffer is about
  // to be freed.
  if (octets.isDetached() && !octets.isEmpty()) ::explicit_bzero(octets.data(), static_cast<size_t>(octets.size()));
  octets.clear();
}

PinPourBibliotheque::PinPourBibliotheque(const QString& pin) : octets_(versAnsi(pin)) {}

PinPourBibliotheque::~PinPourBibliotheque() { EffacerOctets(octets_); }

}  // namespace velorand
