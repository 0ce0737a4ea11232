#include "shell/verrou_espace.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand::shell {

namespace {

// The same file as the path names now (not one a releasing run unlinked).
bool MemeFichier(int fd, const QByteArray& chemin) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::stat(chemin.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

VerrouEspace::VerrouEspace(const QString& racine) : chemin_(racine + QStringLiteral("/velorand.lock")) {
  const QByteArray chemin = QFile::encodeName(chemin_);
  // Bounded: each turn only follows a file another run unlinked meanwhile.
  for (int essai = 0; essai < 10; ++essai) {
    const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      erreur_ = QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      if (e == EWOULDBLOCK) {
        autre_ = true;
        char octets[256] = {};
        const ssize_t n = ::pread(fd, octets, sizeof octets - 1, 0);
        const QList<QByteArray> lignes = QByteArray(octets, n > 0 ? n : 0).split('\n');
        pid_ = lignes.value(0).trimmed().toLongLong();
        machine_ = QString::fromUtf8(lignes.value(2).trimmed());
      } else {
        erreur_ = QString::fromLocal8Bit(std::strerror(e));
      }
      ::close(fd);
      return;
    }
    if (!MemeFichier(fd, chemin)) {
      ::close(fd);
      continue;
    }
    // Who holds it, for a second start's message.
    const QByteArray qui = QByteArray::number(QCoreApplication::applicationPid()) + "\nvelorand\n" +
                           QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, qui.constData(), qui.size(), 0) != qui.size()) {
      // The lock holds without its note: a second start's message names no process.
    }
    fd_ = fd;
    return;
  }
  erreur_ = QStringLiteral("le fichier change sans cesse");
}

VerrouEspace::~VerrouEspace() {
  if (fd_ < 0) return;
  // Unlinked while still held: a run that opens it meanwhile sees it gone and opens anew.
  ::unlink(QFile::encodeName(chemin_).constData());
  ::close(fd_);
}

}  // namespace velorand::shell
