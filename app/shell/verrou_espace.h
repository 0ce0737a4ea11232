#pragma once
// One run per workspace: the lock file velorand.lock held with flock(2) for
// the whole run. The system drops the lock with its process, however it
// ends, so a run that crashed never blocks the next; two live runs never
// both hold it, whatever number the file names. The file names the holder
// (its process number and machine), for the message of a second start.

#include <QString>

namespace velorand::shell {

class VerrouEspace {
 public:
  // Tries the lock of the workspace at `racine`, without waiting.
  explicit VerrouEspace(const QString& racine);
  ~VerrouEspace();
  VerrouEspace(const VerrouEspace&) = delete;
  VerrouEspace& operator=(const VerrouEspace&) = delete;

  bool tenu() const { return fd_ >= 0; }
  // Not held: another run holds it (false: the file could not be opened or
  // locked at all, erreur() says why).
  bool autreExecution() const { return autre_; }
  const QString& erreur() const { return erreur_; }
  // The holder the file names (when another run holds it): 0 and empty when unknown.
  qint64 pid() const { return pid_; }
  const QString& machine() const { return machine_; }

 private:
  QString chemin_;
  int fd_ = -1;
  bool autre_ = false;
  QString erreur_;
  qint64 pid_ = 0;
  QString machine_;
};

}  // namespace velorand::shell
